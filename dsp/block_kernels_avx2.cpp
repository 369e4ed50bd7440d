// The block kernels for processors with AVX2: four lanes. This file alone is
// built with -mavx2 (never with fused multiply-add, which would round
// differently); nothing here runs unless the processor reports AVX2.
#include "block_kernels.h"

#if defined(__AVX2__)
#include "block_passes.h"

namespace {

void cellAndEnvelope(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                     EnvelopeState& cell)
{
    quorval_lanes::cellAndEnvelopePass<quorval_lanes::Avx2>(s, frames, timeConstant, sampleRate, q, cell);
}

void gainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                        SmootherState& meter)
{
    quorval_lanes::gainOutputAndMeterPass<quorval_lanes::Avx2>(s, frames, ratioStep, valve, ceiling, drive, meter);
}

constexpr BlockKernels kKernels = {cellAndEnvelope, gainOutputAndMeter};

}  // namespace

const BlockKernels* avx2Kernels() { return &kKernels; }
#else
const BlockKernels* avx2Kernels() { return nullptr; }
#endif
