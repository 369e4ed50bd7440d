// What one stereo frame costs a plug-in: the test signal processed in
// blocks, after a warm-up pass, the best of several timed passes.
#pragma once

#include "music_like_signal.h"
#include "plugin_instance.h"

struct FrameCostSetup {
    int blockSize = 512;
    bool doublePrecision = false;
    int timedPasses = 5;
};

// Nanoseconds per stereo frame. The plug-in is set to the signal's sample
// rate and the block size, resumed for the measurement and suspended after.
double measureNanosecondsPerFrame(PluginInstance& plugin, const StereoSignal& signal,
                                  const FrameCostSetup& setup);
