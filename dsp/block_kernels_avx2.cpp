// The block kernels for processors with AVX2: four lanes. This file alone is
// built with -mavx2 (never with fused multiply-add, which would round
// differently); nothing here runs unless the processor reports AVX2.
#include "block_kernels.h"

#if defined(__AVX2__)
#include "block_passes.h"

namespace {

void cellFilter(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q)
{
    quorval_lanes::cellFilterPass<quorval_lanes::Avx2>(s, frames, timeConstant, sampleRate, q);
}

void gainAndOutput(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive)
{
    quorval_lanes::gainAndOutputPass<quorval_lanes::Avx2>(s, frames, ratioStep, valve, ceiling, drive);
}

constexpr BlockKernels kKernels = {cellFilter, gainAndOutput};

}  // namespace

const BlockKernels* avx2Kernels() { return &kKernels; }
#else
const BlockKernels* avx2Kernels() { return nullptr; }
#endif
