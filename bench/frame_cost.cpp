#include "frame_cost.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace {
template <typename Sample>
struct PlanarSignal {
    std::vector<std::vector<Sample>> inputs;   // every input pin, side chains silent
    std::vector<std::vector<Sample>> outputs;  // one block per output pin
};

template <typename Sample>
PlanarSignal<Sample> prepare(const PluginInstance& plugin, const StereoSignal& signal, int block) {
    PlanarSignal<Sample> planar;
    const std::size_t inputs = static_cast<std::size_t>(std::max(2, plugin.numInputs()));
    const std::size_t outputs = static_cast<std::size_t>(std::max(2, plugin.numOutputs()));
    planar.inputs.assign(inputs, std::vector<Sample>(signal.frames(), Sample(0)));
    std::copy(signal.left.begin(), signal.left.end(), planar.inputs[0].begin());
    std::copy(signal.right.begin(), signal.right.end(), planar.inputs[1].begin());
    planar.outputs.assign(outputs, std::vector<Sample>(static_cast<std::size_t>(block)));
    return planar;
}

void process(PluginInstance& plugin, float** inputs, float** outputs, int frames) {
    plugin.processReplacing(inputs, outputs, frames);
}

void process(PluginInstance& plugin, double** inputs, double** outputs, int frames) {
    plugin.processDoubleReplacing(inputs, outputs, frames);
}

template <typename Sample>
double timedPass(PluginInstance& plugin, PlanarSignal<Sample>& planar, int block) {
    std::vector<Sample*> inputPointers(planar.inputs.size());
    std::vector<Sample*> outputPointers;
    for (auto& channel : planar.outputs) {
        outputPointers.push_back(channel.data());
    }
    const std::size_t frames = planar.inputs[0].size();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(block)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - at));
        for (std::size_t pin = 0; pin < planar.inputs.size(); ++pin) {
            inputPointers[pin] = planar.inputs[pin].data() + at;
        }
        process(plugin, inputPointers.data(), outputPointers.data(), count);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

template <typename Sample>
double bestPass(PluginInstance& plugin, const StereoSignal& signal, const FrameCostSetup& setup) {
    PlanarSignal<Sample> planar = prepare<Sample>(plugin, signal, setup.blockSize);
    timedPass(plugin, planar, setup.blockSize);  // warm-up: caches, branch predictors, denormals settle
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < setup.timedPasses; ++pass) {
        best = std::min(best, timedPass(plugin, planar, setup.blockSize));
    }
    return best / static_cast<double>(signal.frames());
}
}  // namespace

double measureNanosecondsPerFrame(PluginInstance& plugin, const StereoSignal& signal,
                                  const FrameCostSetup& setup) {
    if (plugin.isResumed()) {
        plugin.suspend();
    }
    plugin.setSampleRate(signal.sampleRate);
    plugin.setBlockSize(setup.blockSize);
    plugin.setSpeakerArrangement(2, 2);
    plugin.setProcessPrecision(setup.doublePrecision);
    plugin.resume();
    const double cost = setup.doublePrecision ? bestPass<double>(plugin, signal, setup)
                                              : bestPass<float>(plugin, signal, setup);
    plugin.suspend();
    return cost;
}
