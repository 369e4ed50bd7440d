#pragma once

#include "block_scratch.h"

// The vectorised passes over one chunk, built once per instruction set; the
// engine picks the widest one the processor runs when it is created.
struct BlockKernels {
    // From fast and slow: the cell frequency and the cell filter's
    // coefficients for every sample, exactly as retuneLowPass computes them.
    void (*cellFilter)(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q);
    // From the envelope: the gain of the curve for ratioStep, then the
    // compressed (and with `valve` saturated) outputs before the final rounding.
    void (*gainAndOutput)(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive);
};

const BlockKernels& baselineKernels();  // SSE2, every x86-64 processor
const BlockKernels* avx2Kernels();      // nullptr when not built in
const BlockKernels& bestKernels();      // the widest one this processor runs
