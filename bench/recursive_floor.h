// The floor under any evaluation of the engine: the cell filter's ten steps
// on attack and one on release, run on precomputed inputs and coefficients.
// No evaluation order can shorten that recursion; the rest of the chain can
// run beside it or in vector lanes.
#pragma once

#include "tools/host/music_like_signal.h"

struct RecursiveFloor {
    double nanosecondsPerFrame;
    double attackShare;  // of the samples, 0..1
};

// The detector's power and cell coefficients of every sample come from the
// engine's own sections stepped one sample at a time (the "Default" program:
// 3:1, Time 0.05 s, Compression 5); the best of `passes` timed passes.
RecursiveFloor measureRecursiveFloor(const StereoSignal& signal, int passes);
