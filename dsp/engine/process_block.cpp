// The block entry for both sample formats: Off copies, a compressing block
// goes to the kernel set with the engine's state and the values of the block.
#include <type_traits>

#include "dsp/engine/opto_compressor.h"
#include "dsp/model/constants.h"

template <typename Sample>
void OptoCompressor::processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames) {
    if (frames <= 0)
        return;
    if (processMode.load(std::memory_order_relaxed) == kModeOff) {
        bypassBlock(inL, inR, outL, outR, frames);
        return;
    }
    // Engine values set by another thread while a block runs act from the next block on.
    const BlockValues values = blockValues();
    ScratchPool& pool = ScratchPool::shared();
    ScratchPair& scratch = ownScratch ? *ownScratch : pool.claim(scratchHint);
    workspace.scratch = scratch.chunk;
    if constexpr (std::is_same_v<Sample, float>)
        kernels->processFloat(state, workspace, values, inL, inR, outL, outR, frames);
    else
        kernels->processDouble(state, workspace, values, inL, inR, outL, outR, frames);
    workspace.scratch = nullptr;
    if (!ownScratch)
        pool.release(scratchHint);
    meterGain.store(state.meterGain, std::memory_order_relaxed);
}

template <typename Sample>
void OptoCompressor::bypassBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames) {
    settleMeter();
    for (int i = 0; i < frames; ++i) {
        const double left = inL[i];
        const double right = inR[i];
        outL[i] = static_cast<Sample>(left);
        outR[i] = static_cast<Sample>(right);
        // The detector stands still; only the meter glides back to no reduction.
        state.meterGain = state.meterSmoother.tick(quorval_model::kNoReduction);
        meterGain.store(state.meterGain, std::memory_order_relaxed);
    }
}

// The meter's steps the last compressing block left for the next one.
void OptoCompressor::settleMeter() {
    stepMeterThroughPending(state.meterSmoother, workspace);
    workspace.pendingMeterFrames = 0;
}

BlockValues OptoCompressor::blockValues() {
    const int step = clampRatioStep();
    const ValveShape shape = valveShape(step);
    return BlockValues{step,
                       processMode.load(std::memory_order_relaxed) == kModeValve,
                       timeConstant.load(std::memory_order_relaxed),
                       drive.load(std::memory_order_relaxed),
                       outputGain.load(std::memory_order_relaxed),
                       shape.ceiling,
                       shape.drive};
}

template void OptoCompressor::processBlock<float>(const float*, const float*, float*, float*, int);
template void OptoCompressor::processBlock<double>(const double*, const double*, double*, double*, int);
