#include "frame_cost.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

// The signal planar in both sample formats (only the one in use is filled),
// side chains silent, and one block per output pin.
struct FrameCost::Buffers {
    std::vector<std::vector<float>> floatInputs, floatOutputs;
    std::vector<std::vector<double>> doubleInputs, doubleOutputs;
    bool doublePrecision = false;
};

namespace {
template <typename Sample>
void fill(std::vector<std::vector<Sample>>& inputs, std::vector<std::vector<Sample>>& outputs,
          const PluginInstance& plugin, const StereoSignal& signal, int block) {
    const std::size_t inputCount = static_cast<std::size_t>(std::max(2, plugin.numInputs()));
    const std::size_t outputCount = static_cast<std::size_t>(std::max(2, plugin.numOutputs()));
    inputs.assign(inputCount, std::vector<Sample>(signal.frames(), Sample(0)));
    std::copy(signal.left.begin(), signal.left.end(), inputs[0].begin());
    std::copy(signal.right.begin(), signal.right.end(), inputs[1].begin());
    outputs.assign(outputCount, std::vector<Sample>(static_cast<std::size_t>(block)));
}

void process(PluginInstance& plugin, float** inputs, float** outputs, int frames) {
    plugin.processReplacing(inputs, outputs, frames);
}

void process(PluginInstance& plugin, double** inputs, double** outputs, int frames) {
    plugin.processDoubleReplacing(inputs, outputs, frames);
}

template <typename Sample>
double timedPass(PluginInstance& plugin, std::vector<std::vector<Sample>>& inputs,
                 std::vector<std::vector<Sample>>& outputs, int block) {
    std::vector<Sample*> inputPointers(inputs.size());
    std::vector<Sample*> outputPointers;
    for (auto& channel : outputs) {
        outputPointers.push_back(channel.data());
    }
    const std::size_t frames = inputs[0].size();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(block)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - at));
        for (std::size_t pin = 0; pin < inputs.size(); ++pin) {
            inputPointers[pin] = inputs[pin].data() + at;
        }
        process(plugin, inputPointers.data(), outputPointers.data(), count);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count();
}
}  // namespace

FrameCost::FrameCost(PluginInstance& plugin_, const StereoSignal& signal, const FrameCostSetup& setup)
    : plugin(plugin_), buffers(std::make_unique<Buffers>()), blockSize(setup.blockSize),
      bestNanoseconds(std::numeric_limits<double>::infinity()), frames(static_cast<double>(signal.frames())) {
    if (plugin.isResumed()) {
        plugin.suspend();
    }
    plugin.setSampleRate(signal.sampleRate);
    plugin.setBlockSize(setup.blockSize);
    plugin.setSpeakerArrangement(2, 2);
    plugin.setProcessPrecision(setup.doublePrecision);
    plugin.resume();
    buffers->doublePrecision = setup.doublePrecision;
    if (setup.doublePrecision) {
        fill(buffers->doubleInputs, buffers->doubleOutputs, plugin, signal, blockSize);
        timedPass(plugin, buffers->doubleInputs, buffers->doubleOutputs, blockSize);
    } else {
        fill(buffers->floatInputs, buffers->floatOutputs, plugin, signal, blockSize);
        timedPass(plugin, buffers->floatInputs, buffers->floatOutputs, blockSize);
    }
}

FrameCost::~FrameCost() {
    plugin.suspend();
}

void FrameCost::timePass() {
    // The plug-in runs once untimed before each timed pass, so that the timed
    // one finds the processor as the plug-in itself leaves it (caches, and
    // the clock some processors lower after wide vector arithmetic) rather
    // than as the plug-in measured before it left it.
    const bool wide = buffers->doublePrecision;
    for (int run = 0; run < 2; ++run) {
        const double elapsed = wide ? timedPass(plugin, buffers->doubleInputs, buffers->doubleOutputs, blockSize)
                                    : timedPass(plugin, buffers->floatInputs, buffers->floatOutputs, blockSize);
        if (run == 1)
            bestNanoseconds = std::min(bestNanoseconds, elapsed);
    }
}

double FrameCost::best() const {
    return bestNanoseconds / frames;
}
