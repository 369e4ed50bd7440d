// What one stereo frame costs a plug-in: the test signal processed in
// blocks, the best of several timed passes. A FrameCost holds one plug-in
// set up for one measurement, so that the passes of several plug-ins can
// alternate and every figure of a comparison comes from the same moments of
// a shared machine.
#pragma once

#include <memory>
#include <vector>

#include "music_like_signal.h"
#include "plugin_instance.h"

struct FrameCostSetup {
    int blockSize = 512;
    bool doublePrecision = false;
};

class FrameCost {
public:
    // Sets the plug-in to the signal's sample rate, the block size and the
    // precision, resumes it and runs one untimed pass (caches, branch
    // predictors and denormals settle). The plug-in is suspended again when
    // the FrameCost goes.
    FrameCost(PluginInstance& plugin, const StereoSignal& signal, const FrameCostSetup& setup);
    ~FrameCost();
    FrameCost(const FrameCost&) = delete;
    FrameCost& operator=(const FrameCost&) = delete;

    // One timed pass over the whole signal (after an untimed one).
    void timePass();
    // Nanoseconds per stereo frame of the best pass so far.
    double best() const;

private:
    struct Buffers;
    PluginInstance& plugin;
    std::unique_ptr<Buffers> buffers;
    int blockSize;
    double bestNanoseconds;
    double frames;
};
