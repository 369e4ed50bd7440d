// The block kernels for the x86-64 baseline: two lanes of SSE2.
#include "block_kernels.h"
#include "block_passes.h"

namespace {

void cellFilter(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q)
{
    quorval_lanes::cellFilterPass<quorval_lanes::Sse2>(s, frames, timeConstant, sampleRate, q);
}

void gainAndOutput(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive)
{
    quorval_lanes::gainAndOutputPass<quorval_lanes::Sse2>(s, frames, ratioStep, valve, ceiling, drive);
}

constexpr BlockKernels kKernels = {cellFilter, gainAndOutput};

}  // namespace

const BlockKernels& baselineKernels() { return kKernels; }
