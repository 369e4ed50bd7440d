#pragma once

// The passes of the four-lane kernel sets timed one by one, for quorval-pass-costs.

#include <vector>

#include "dsp/model/engine_state.h"
#include "tools/host/music_like_signal.h"

struct PassCost {
    const char* name;
    double nanosecondsPerFrame;  // over whole chunks, warm cache, best of the runs
};

// Each pass (and each pair the pipelined schedule runs side by side) over
// the chunks of `signal` with the block values `values`, each chunk's run
// repeated `runs` times, as the AVX2 set and as the 512-bit AVX-512 set build
// them. Empty when the set is not built in.
std::vector<PassCost> avx2PassCosts(const StereoSignal& signal, const BlockValues& values, int runs);
std::vector<PassCost> avx512FullWidthPassCosts(const StereoSignal& signal, const BlockValues& values, int runs);
