// What one stereo frame costs a plug-in: the test signal processed in
// blocks, each block timed on its own, and for each block the best of several
// timed passes. The passes are walked in stretches of a few thousand frames
// (timeBlocks), so that the plug-ins of one comparison can take turns stretch
// by stretch and every figure of it comes from the same moments of a shared
// machine, whose busy and quiet spells last from milliseconds to seconds.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tools/host/music_like_signal.h"
#include "tools/host/plugin_instance.h"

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

    // Blocks in one pass over the signal.
    std::size_t blocks() const { return bestPerBlock.size(); }
    // Processes blocks first .. first + count - 1 (clipped to the pass),
    // timing each; a pass is every block once, in order.
    void timeBlocks(std::size_t first, std::size_t count);
    // Nanoseconds per stereo frame: the sum of each block's best time so far.
    double best() const;

private:
    struct Buffers;
    PluginInstance& plugin;
    std::unique_ptr<Buffers> buffers;
    int blockSize;
    std::vector<double> bestPerBlock;
    double frames;
};
