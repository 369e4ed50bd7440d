#include "tools/render/render_loop.h"

#include "tools/host/host_error.h"
#include "tools/render/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// A bar is worth drawing from about half a minute of audio on.
constexpr double kLongFileSeconds = 30.0;

// Planar buffers of one block for every pin the plug-in declares.
template <typename Sample>
struct BlockBuffers {
    std::vector<std::vector<Sample>> inputs;
    std::vector<std::vector<Sample>> outputs;
    // These point into the vectors above, which must not be resized afterwards. A copy of the
    // struct would still point to the buffers of the original.
    std::vector<Sample*> inputPointers;
    std::vector<Sample*> outputPointers;

    BlockBuffers(int inputCount, int outputCount, int frames) {
        inputs.assign(static_cast<std::size_t>(inputCount), std::vector<Sample>(static_cast<std::size_t>(frames)));
        outputs.assign(static_cast<std::size_t>(outputCount), std::vector<Sample>(static_cast<std::size_t>(frames)));
        for (auto& channel : inputs) {
            inputPointers.push_back(channel.data());
        }
        for (auto& channel : outputs) {
            outputPointers.push_back(channel.data());
        }
    }
};

// The two overloads let renderBlocks() reach the right plug-in call through its sample type alone.
void process(PluginInstance& plugin, BlockBuffers<float>& buffers, int frames) {
    plugin.processReplacing(buffers.inputPointers.data(), buffers.outputPointers.data(), frames);
}

void process(PluginInstance& plugin, BlockBuffers<double>& buffers, int frames) {
    plugin.processDoubleReplacing(buffers.inputPointers.data(), buffers.outputPointers.data(), frames);
}

// `Sample` is the type on the plug-in's side; the files and observers use double throughout, so
// the float version narrows on the way in and widens on the way out.
template <typename Sample>
std::int64_t renderBlocks(PluginInstance& plugin, SoundFileReader& input, SoundFileWriter& output,
                          const RenderSettings& settings, const std::vector<BlockObserver*>& observers) {
    const int channels = input.info().channels;
    const int block = settings.blockSize;
    const double rate = input.info().sampleRate;
    // Pins beyond the file's channels: a mono file feeds every main input
    // (a plug-in that refused the mono arrangement then still sees the
    // signal); extra pins such as side chains get silence.
    const int inputPins = std::max(plugin.numInputs(), channels);
    // At least one buffer per file channel, so the collecting loop below stays in range when the
    // plug-in declares fewer outputs. A buffer that is never written keeps its zeros.
    const int outputPins = std::max(plugin.numOutputs(), channels);
    BlockBuffers<Sample> buffers(inputPins, outputPins, block);
    std::vector<double> readBlock(static_cast<std::size_t>(block * channels));
    std::vector<double> writeBlock(readBlock.size());

    ProgressBar progress(input.info().frames,
                         settings.showProgress && input.framesKnown() && input.info().frames > kLongFileSeconds * rate);
    std::int64_t done = 0;
    for (;;) {
        // The last block may be shorter than `block`. The loops below go by `frames`, so old
        // samples behind it are never used.
        const auto frames = static_cast<int>(input.read(readBlock.data(), block));
        if (frames == 0) {
            break;
        }
        for (int pin = 0; pin < inputPins; ++pin) {
            // Mono into four inputs: pins 0 and 1 take channel 0, pins 2 and 3 get -1, silence.
            // With a stereo file, pins 0 and 1 take their own channels.
            const int source = pin < channels ? pin : (pin < 2 ? 0 : -1);
            Sample* target = buffers.inputPointers[static_cast<std::size_t>(pin)];
            for (int i = 0; i < frames; ++i) {
                target[i] = source < 0
                                ? Sample(0)
                                : static_cast<Sample>(readBlock[static_cast<std::size_t>(i * channels + source)]);
            }
        }
        process(plugin, buffers, frames);
        for (int channel = 0; channel < channels; ++channel) {
            const Sample* produced = buffers.outputPointers[static_cast<std::size_t>(channel)];
            for (int i = 0; i < frames; ++i) {
                const double sample = static_cast<double>(produced[i]);
                // Catches infinities as well as NaN, before any of this block is written. `done`
                // still counts just the earlier blocks, so done + i is the position in the file:
                // frame 24000 at 48 kHz is reported as 0.5 s.
                if (!std::isfinite(sample)) {
                    throw HostError("the plug-in produced a sample that is not a number at " +
                                    std::to_string(static_cast<double>(done + i) / rate) + " s; no output written");
                }
                writeBlock[static_cast<std::size_t>(i * channels + channel)] = sample;
            }
        }
        // Must come before the observers, because they compare the block just read with what
        // lastWritten() gives for it.
        output.write(writeBlock.data(), frames);
        for (BlockObserver* observer : observers) {
            observer->observe(readBlock.data(), output.lastWritten(), frames);
        }
        done += frames;
        progress.update(done);
    }
    return done;
}
}  // namespace

std::int64_t renderThrough(PluginInstance& plugin, SoundFileReader& input, SoundFileWriter& output,
                           const RenderSettings& settings, const std::vector<BlockObserver*>& observers) {
    const int channels = input.info().channels;
    // Checked before any setting of the plug-in is changed.
    if (settings.doublePrecision && !plugin.canProcessDouble()) {
        throw HostError("plug-in " + quotedPath(plugin.path()) + " has no 64-bit processing");
    }
    plugin.setSampleRate(input.info().sampleRate);
    plugin.setBlockSize(settings.blockSize);
    // If the plug-in refuses the arrangement, rendering goes on, and renderBlocks() fills whatever
    // pins it declares.
    if (plugin.setSpeakerArrangement(channels, channels)) {
        plugin.setConnectedPins(channels, channels);
    }
    plugin.setProcessPrecision(settings.doublePrecision);
    // Sample rate, block size, channels and precision come before this call, since VST 2 plug-ins
    // expect such changes while they are suspended.
    plugin.resume();
    // The count comes from the blocks actually read, so it also holds for an input whose length
    // was not known beforehand.
    const std::int64_t frames = settings.doublePrecision
                                    ? renderBlocks<double>(plugin, input, output, settings, observers)
                                    : renderBlocks<float>(plugin, input, output, settings, observers);
    plugin.suspend();
    return frames;
}
