#include "bench/frame_cost.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

// The signal planar in one sample format, side chains silent, one block per
// output pin, and the pin pointers handed to the plug-in.
template <typename Sample>
struct Channels {
    std::vector<std::vector<Sample>> inputs, outputs;
    std::vector<Sample*> inputPointers, outputPointers;

    Channels(const PluginInstance& plugin, const StereoSignal& signal, int block) {
        // At least two pins, so that inputs[0] and inputs[1] exist to take the signal even when
        // the plug-in reports fewer.
        const std::size_t inputCount = static_cast<std::size_t>(std::max(2, plugin.numInputs()));
        const std::size_t outputCount = static_cast<std::size_t>(std::max(2, plugin.numOutputs()));
        inputs.assign(inputCount, std::vector<Sample>(signal.frames(), Sample(0)));
        std::copy(signal.left.begin(), signal.left.end(), inputs[0].begin());
        std::copy(signal.right.begin(), signal.right.end(), inputs[1].begin());
        outputs.assign(outputCount, std::vector<Sample>(static_cast<std::size_t>(block)));
        // Only sized here: the input pointers move along the signal and are set before each call,
        // while the output pointers stay on one block that is overwritten again and again.
        inputPointers.resize(inputCount);
        for (auto& channel : outputs) {
            outputPointers.push_back(channel.data());
        }
    }
};

struct FrameCost::Buffers {
    std::unique_ptr<Channels<float>> floats;
    std::unique_ptr<Channels<double>> doubles;
};

namespace {
void process(PluginInstance& plugin, float** inputs, float** outputs, int frames) {
    plugin.processReplacing(inputs, outputs, frames);
}

void process(PluginInstance& plugin, double** inputs, double** outputs, int frames) {
    plugin.processDoubleReplacing(inputs, outputs, frames);
}

// Processes blocks first .. end - 1; each block's time, when `best` is given,
// lowers that block's entry in it.
template <typename Sample>
void processBlocks(PluginInstance& plugin, Channels<Sample>& channels, int block, std::size_t first, std::size_t end,
                   std::vector<double>* best) {
    const std::size_t frames = channels.inputs[0].size();
    auto start = std::chrono::steady_clock::now();
    for (std::size_t index = first; index < end; ++index) {
        const std::size_t at = index * static_cast<std::size_t>(block);
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - at));
        for (std::size_t pin = 0; pin < channels.inputs.size(); ++pin) {
            channels.inputPointers[pin] = channels.inputs[pin].data() + at;
        }
        process(plugin, channels.inputPointers.data(), channels.outputPointers.data(), count);
        if (best) {
            const auto now = std::chrono::steady_clock::now();
            (*best)[index] = std::min((*best)[index], std::chrono::duration<double, std::nano>(now - start).count());
            // One clock reading ends this block and starts the next, so the pointer updates
            // between two calls are charged to the block that follows them.
            start = now;
        }
    }
}
}  // namespace

FrameCost::FrameCost(PluginInstance& plugin_, const StereoSignal& signal, const FrameCostSetup& setup)
    : plugin(plugin_), buffers(std::make_unique<Buffers>()), blockSize(setup.blockSize),
      frames(static_cast<double>(signal.frames())) {
    // Rounded up so that a partial block at the end counts: 44100 frames in blocks of 64 make 690
    // blocks, the last with 4 frames.
    const std::size_t blockCount =
        (signal.frames() + static_cast<std::size_t>(blockSize) - 1) / static_cast<std::size_t>(blockSize);
    // Infinity lets the first timing of a block win; best() stays infinite until each block has
    // been timed once.
    bestPerBlock.assign(blockCount, std::numeric_limits<double>::infinity());
    // Rate, block size and precision are set while the plug-in is suspended, and resume() follows
    // once they are complete.
    if (plugin.isResumed()) {
        plugin.suspend();
    }
    plugin.setSampleRate(signal.sampleRate);
    plugin.setBlockSize(setup.blockSize);
    plugin.setSpeakerArrangement(2, 2);
    plugin.setProcessPrecision(setup.doublePrecision);
    plugin.resume();
    if (setup.doublePrecision) {
        buffers->doubles = std::make_unique<Channels<double>>(plugin, signal, blockSize);
        processBlocks(plugin, *buffers->doubles, blockSize, 0, blockCount, nullptr);
    } else {
        buffers->floats = std::make_unique<Channels<float>>(plugin, signal, blockSize);
        processBlocks(plugin, *buffers->floats, blockSize, 0, blockCount, nullptr);
    }
}

FrameCost::~FrameCost() { plugin.suspend(); }

void FrameCost::timeBlocks(std::size_t first, std::size_t count) {
    // A stretch that starts past the last block gives end <= first, and nothing is processed.
    const std::size_t end = std::min(blocks(), first + count);
    if (buffers->doubles) {
        processBlocks(plugin, *buffers->doubles, blockSize, first, end, &bestPerBlock);
    } else {
        processBlocks(plugin, *buffers->floats, blockSize, first, end, &bestPerBlock);
    }
}

// The blocks' best times may come from different passes, so the sum can be lower than any single
// pass took.
double FrameCost::best() const {
    double sum = 0.0;
    for (const double nanoseconds : bestPerBlock) {
        sum += nanoseconds;
    }
    return sum / frames;
}
