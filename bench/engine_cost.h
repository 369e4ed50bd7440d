// The whole engine timed without a plug-in entry, for the benchmarks that
// set it up themselves.
#pragma once

#include "tools/host/music_like_signal.h"

// The "Default" program's engine values: Time 0.05 s, Compression 5 as the drive.
constexpr double kDefaultTimeConstant = 0.05;
double defaultDrive();

// Nanoseconds per stereo frame of the engine in Process `mode` and Ratio
// step `ratioStep` over `signal`, float entry in blocks of `block` frames
// (the last one shorter), output gain 1: the best of `passes` timed passes
// after one that warms up.
double engineNanosecondsPerFrame(const StereoSignal& signal, int mode, int ratioStep, double drive, double timeConstant,
                                 int block, int passes);
