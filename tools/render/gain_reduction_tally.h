// The plug-in's gain-reduction meter read after every block: the largest
// reduction and the average over the render's time, in dB.
#pragma once

#include "block_observer.h"
#include "plugin_instance.h"

#include <optional>

struct GainReduction {
    double maximumDb;
    double averageDb;
};

class GainReductionTally : public BlockObserver {
public:
    explicit GainReductionTally(PluginInstance& plugin) : plugin(plugin) {}

    void observe(const double* input, const double* output, std::int64_t frames) override;
    // Nothing when the plug-in has no meter to read.
    std::optional<GainReduction> result() const;

private:
    PluginInstance& plugin;
    bool unanswered = false;
    double largestDb = 0.0;
    double weightedSumDb = 0.0;
    std::int64_t framesSeen = 0;
};
