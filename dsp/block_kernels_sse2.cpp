// The block kernels for the x86-64 baseline: two lanes of SSE2.
#include "block_kernels.h"
#include "block_passes.h"

namespace {

// `cell` brings the filter memory and the envelope in and takes them out again, so consecutive
// chunks continue one recursion.
void cellAndEnvelope(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                     EnvelopeState& cell)
{
    quorval_lanes::cellAndEnvelopePass<quorval_lanes::Sse2>(s, frames, timeConstant, sampleRate, q, cell);
}

void gainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                        SmootherState& meter)
{
    quorval_lanes::gainOutputAndMeterPass<quorval_lanes::Sse2>(s, frames, ratioStep, valve, ceiling, drive, meter);
}

// The null entry stands for the input pass: OptoCompressor::inputPass tests for it and then runs
// its own two-lane loop.
constexpr BlockKernels kKernels = {nullptr, cellAndEnvelope, gainOutputAndMeter};

}  // namespace

const BlockKernels& baselineKernels() { return kKernels; }
