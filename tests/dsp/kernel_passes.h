#pragma once

#include <cstdint>

#include "dsp/kernels/pass_records.h"

// The tests' view of the vector kernel sets' passes, each built from the
// set's own source with the set's options, so that a pass can be held to
// the model on its own. Each pass's contract:
struct SetPasses {
    const char* name;  // as the set's KernelSet::name
    // The envelope from power and the coefficients: ten steps on attack, one
    // on release, floored.
    void (*envelope)(BlockScratch& s, int frames, EnvelopeState& cell);
    // envelope, with `values` noise values made alongside as dither into
    // `dither` (the generators advanced in `noise`); nullptr where the set
    // does not pipeline.
    void (*envelopeWithNoise)(BlockScratch& s, int frames, EnvelopeState& cell, double* dither, int values,
                              std::uint32_t (&noise)[3]);
    // From the envelope: the gain of the curve for ratioStep, the meter
    // smoother stepped on it, and the compressed (with `valve` saturated)
    // outputs before the final rounding. Without `meterToo` the meter is
    // left alone (for a later pass).
    void (*gainOutputAndMeter)(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                               SmootherState& meter, bool meterToo);
};

// The passes of the SSE2 set, which every x86-64 processor runs.
const SetPasses& baselinePasses();
// The passes of the vector sets this processor runs, as runnableKernelSet
// from 1 on; a runnable set the tests have no view of fails the lookup.
int runnableSetPassesCount();
const SetPasses& runnableSetPasses(int index);

// Each set's view; nullptr where the set is not built in.
const SetPasses* avx2Passes();
const SetPasses* avx512FullWidthPasses();
