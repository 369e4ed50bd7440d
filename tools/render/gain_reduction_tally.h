// The plug-in's gain-reduction meter read after every block: the largest
// reduction and the average over the render's time, in dB. The meter starts
// every run from full scale and swings in over about half a second, so the
// blocks of that first half second are not counted.
#pragma once

#include "tools/render/block_observer.h"
#include "tools/host/plugin_instance.h"

#include <optional>

struct GainReduction {
    double maximumDb;
    double averageDb;
};

class GainReductionTally : public BlockObserver {
public:
    GainReductionTally(PluginInstance& plugin, int sampleRate)
        : plugin(plugin), settleFrames(static_cast<std::int64_t>(sampleRate) / 2) {}

    void observe(const double* input, const double* output, std::int64_t frames) override;
    // Nothing when the plug-in has no meter to read.
    std::optional<GainReduction> result() const;

private:
    PluginInstance& plugin;
    std::int64_t settleFrames;
    std::int64_t framesBefore = 0;  // frames of the run before this block
    bool unanswered = false;
    double largestDb = 0.0;
    double weightedSumDb = 0.0;
    std::int64_t framesSeen = 0;
};
