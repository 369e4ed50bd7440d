#pragma once

#include <cstdint>

#include "dsp/kernels/block_scratch.h"
#include "dsp/model/constants.h"

// The records the vector kernel sets' passes work on, chunk by chunk. Each
// pass interleaves one of the serial recursions with vector work, so the
// processor runs the recursion's chain while the vector units compute ahead;
// each set's schedule (chunk_schedule.h, pipelined_schedule.h) calls its
// passes by name.

// The cell filter's history and the envelope it produced last.
struct EnvelopeState {
    double x1, x2, y1, y2, bias;
    double level;
};

// A low-pass section stepped by tick(): coefficients, history, bias, output.
struct SmootherState {
    double b0, b1, b2, a1, a2;
    double x1, x2, y1, y2, bias;
    double last;
};

// The input pass's recursions: the two gain glides, the noise generator and
// four sections side by side (side-chain high-passes left and right, fast and
// slow followers).
struct InputState {
    double gains[2];    // smoothed output gain, smoothed drive
    double targets[2];  // output gain, drive
    double gainBias;
    std::uint32_t noise[3];
    double b0[4], b1[4], b2[4], a1[4], a2[4];
    double x1[4], x2[4], y1[4], y2[4], bias[4];
    // Set when the chunk's noise is already made (and `noise` already past
    // it): in BlockScratch::noise, or at `dither` where that is set.
    bool noiseReady = false;
    const double* dither = nullptr;
};

// True when neither glide can move: the glide's step, with the bias added or
// taken away, rounds back to the gain it started from. That holds at the
// target and also a few hundred units in the last place short of it, where
// a glide comes to rest. Then every sample of the chunk sees the same gains
// and only the bias's sign changes.
inline bool gainsStandStill(const InputState& st) {
    const double b = st.gainBias;
    for (int k = 0; k < 2; ++k) {
        const double g = st.gains[k];
        const double step = (st.targets[k] - g) * quorval_model::kGlideRate;
        if (!((step + b) + g == g && (step - b) + g == g))
            return false;
    }
    return true;
}

// The pass's record of a chunk whose gains stand still; the bias changes
// sign once per sample.
inline void recordSteadyGains(BlockScratch& s, InputState& st, int frames) {
    s.steadyGains = true;
    s.steadyOutputGain = st.gains[0];
    s.steadyDrive = st.gains[1];
    if (frames % 2 != 0)
        st.gainBias = -st.gainBias;
}
