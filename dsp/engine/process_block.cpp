// The per-block loops for both sample formats. A compressing block runs in
// chunks of BlockScratch::kFrames samples, each in passes: the input pass
// (gains, noise, side-chain filters, followers), the cell coefficients
// (vectorised), the envelope (the one truly serial recursion; where the
// kernels allow, it runs beside the next chunk's input pass), then the gain,
// meter and outputs (where the kernels allow, the meter steps through a
// chunk's gains beside the next chunk's cell passes). Every pass evaluates the same expressions in the same
// order as one detector step does, so the recursions see exactly the values
// they would see sample by sample.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "block_kernels.h"
#include "block_passes.h"
#include "opto_compressor.h"

template <typename Sample>
void OptoCompressor::processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames)
{
    if (frames <= 0)
        return;
    if (processMode.load(std::memory_order_relaxed) == kModeOff)
        bypassBlock(inL, inR, outL, outR, frames);
    else
        compressBlock(inL, inR, outL, outR, frames);
}

template <typename Sample>
void OptoCompressor::bypassBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const double left = inL[i];
        const double right = inR[i];
        outL[i] = static_cast<Sample>(left);
        outR[i] = static_cast<Sample>(right);
        // The detector stands still; only the meter glides back to no reduction.
        meterGain.store(meterSmoother.tick(1.0), std::memory_order_relaxed);
    }
}

template <typename Sample>
void OptoCompressor::compressBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames)
{
    const ValveShape shape = valveShape(clampRatioStep());
    constexpr int kChunk = BlockScratch::kFrames;
    BlockScratch* current = &scratch[0];
    BlockScratch* next = &scratch[1];
    InputState input;

    // Engine values set by another thread while a block runs may act from
    // any chunk on; those set before the block act from its first sample.
    int n = std::min(kChunk, frames);
    loadChunk(*current, inL, inR, n);
    packInput(input);
    if (aheadNoiseValues == 2 * n && aheadNoiseFrom[0] == noiseState1 && aheadNoiseFrom[1] == noiseState2
        && aheadNoiseFrom[2] == noiseState3) {
        input.noiseReady = true;
        input.noise[0] = aheadNoiseTo[0], input.noise[1] = aheadNoiseTo[1], input.noise[2] = aheadNoiseTo[2];
    }
    aheadNoiseValues = 0;
    kernels->inputPass(*current, n, input);
    unpackInput(input);

    SmootherState meter{meterSmoother.b0, meterSmoother.b1, meterSmoother.b2, meterSmoother.a1,
                        meterSmoother.a2, meterSmoother.x1, meterSmoother.x2, meterSmoother.y1,
                        meterSmoother.y2, meterSmoother.bias, 0.0};
    auto meterStepped = [&] {
        meterSmoother.x1 = meter.x1, meterSmoother.x2 = meter.x2, meterSmoother.y1 = meter.y1;
        meterSmoother.y2 = meter.y2, meterSmoother.bias = meter.bias;
        meterGain.store(meter.last, std::memory_order_relaxed);
    };
    // Gains of the previous chunk (in *next) the meter has yet to step through.
    int meterPending = 0;
    for (int start = 0; start < frames; start += kChunk) {
        n = std::min(kChunk, frames - start);
        const int nextFrames = std::min(kChunk, frames - start - kChunk);
        // Where the kernels allow, the next chunk's noise is made beside this
        // chunk's cell passes, and the meter steps through the previous chunk's gains.
        const bool noiseAhead = nextFrames > 0 && kernels->inputWithEnvelope && kernels->cellCoefficientsWithNoise;
        if (noiseAhead || (meterPending > 0 && kernels->cellCoefficientsWithNoise)) {
            std::uint32_t noise[3] = {noiseState1, noiseState2, noiseState3};
            kernels->cellCoefficientsWithNoise(*current, n, timeConstant.load(std::memory_order_relaxed),
                                               optoFilter.sampleRate, optoFilter.q, *next, noiseAhead ? nextFrames : 0,
                                               noise, *next, meterPending, meter);
            noiseState1 = noise[0], noiseState2 = noise[1], noiseState3 = noise[2];
        } else {
            kernels->cellCoefficients(*current, n, timeConstant.load(std::memory_order_relaxed), optoFilter.sampleRate,
                                      optoFilter.q);
            for (int i = 0; i < meterPending; ++i)
                quorval_lanes::smootherStep(meter, next->gain[i]);
        }
        if (meterPending > 0)
            meterStepped();
        meterPending = 0;

        EnvelopeState cell{optoFilter.x1, optoFilter.x2, optoFilter.y1, optoFilter.y2, optoFilter.bias, envelope};
        bool nextLoaded = false;
        if (nextFrames > 0 && kernels->inputWithEnvelope) {
            loadChunk(*next, inL + start + kChunk, inR + start + kChunk, nextFrames);
            packInput(input);
            input.noiseReady = noiseAhead;
            kernels->inputWithEnvelope(*next, nextFrames, input, *current, n, cell);
            unpackInput(input);
            nextLoaded = true;
        } else if (nextFrames <= 0 && kernels->envelopeWithNoise) {
            // The last chunk: the next block's first noise beside this envelope,
            // for a first chunk as long as this block's.
            const int values = 2 * std::min(kChunk, frames);
            std::uint32_t noise[3] = {noiseState1, noiseState2, noiseState3};
            kernels->envelopeWithNoise(*current, n, cell, scratch[0].noise, values, noise);
            aheadNoiseFrom[0] = noiseState1, aheadNoiseFrom[1] = noiseState2, aheadNoiseFrom[2] = noiseState3;
            aheadNoiseTo[0] = noise[0], aheadNoiseTo[1] = noise[1], aheadNoiseTo[2] = noise[2];
            aheadNoiseValues = values;
        } else {
            kernels->envelope(*current, n, cell);
        }
        optoFilter.x1 = cell.x1, optoFilter.x2 = cell.x2, optoFilter.y1 = cell.y1, optoFilter.y2 = cell.y2;
        optoFilter.bias = cell.bias;
        envelope = cell.level;
        // The section shows the design of the chunk's last sample, as retuneLowPass leaves it.
        optoFilter.frequency = current->cellFrequency[n - 1];
        optoFilter.a1 = current->a1[n - 1];
        optoFilter.a2 = current->a2[n - 1];
        optoFilter.b0 = current->b0[n - 1];
        optoFilter.b1 = current->b1[n - 1];
        optoFilter.b2 = current->b0[n - 1];

        // The meter waits for the next chunk's cell passes where there is one.
        const bool meterNow = nextFrames <= 0;
        kernels->gainOutputAndMeter(*current, n, ratioStep.load(std::memory_order_relaxed),
                                    processMode.load(std::memory_order_relaxed) == kModeValve, shape.ceiling,
                                    shape.drive, meter, meterNow);
        if (meterNow)
            meterStepped();
        else
            meterPending = n;

        // Left before right: with one output buffer the right result remains.
        if constexpr (std::is_same_v<Sample, float>)
            kernels->storeFloat(*current, outL + start, outR + start, n);
        else
            kernels->storeDouble(*current, outL + start, outR + start, n);

        // Each chunk's inputs are read before its outputs are written (and
        // chunks never share samples), so in-place buffers work either way.
        if (nextFrames > 0 && !nextLoaded) {
            loadChunk(*next, inL + start + kChunk, inR + start + kChunk, nextFrames);
            packInput(input);
            kernels->inputPass(*next, nextFrames, input);
            unpackInput(input);
        }
        std::swap(current, next);
    }
    if (kernels->leaveVectorUnitClean)
        kernels->leaveVectorUnitClean();
}

template <typename Sample>
void OptoCompressor::loadChunk(BlockScratch& s, const Sample* inL, const Sample* inR, int frames) const
{
    if constexpr (std::is_same_v<Sample, float>)
        kernels->loadFloat(s, inL, inR, frames);
    else
        kernels->loadDouble(s, inL, inR, frames);
}

void OptoCompressor::packInput(InputState& state) const
{
    state.gains[0] = smoothedOutputGain, state.gains[1] = smoothedDrive;
    state.targets[0] = outputGain.load(std::memory_order_relaxed);
    state.targets[1] = drive.load(std::memory_order_relaxed);
    state.gainBias = gainBias;
    state.noise[0] = noiseState1, state.noise[1] = noiseState2, state.noise[2] = noiseState3;
    state.noiseReady = false;
    const CBiquad* sections[4] = {&sideChainHighPassL, &sideChainHighPassR, &fastEnvelope, &slowEnvelope};
    for (int k = 0; k < 4; ++k) {
        const CBiquad& c = *sections[k];
        state.b0[k] = c.b0, state.b1[k] = c.b1, state.b2[k] = c.b2, state.a1[k] = c.a1, state.a2[k] = c.a2;
        state.x1[k] = c.x1, state.x2[k] = c.x2, state.y1[k] = c.y1, state.y2[k] = c.y2, state.bias[k] = c.bias;
    }
}

void OptoCompressor::unpackInput(const InputState& state)
{
    smoothedOutputGain = state.gains[0], smoothedDrive = state.gains[1];
    gainBias = state.gainBias;
    noiseState1 = state.noise[0], noiseState2 = state.noise[1], noiseState3 = state.noise[2];
    CBiquad* sections[4] = {&sideChainHighPassL, &sideChainHighPassR, &fastEnvelope, &slowEnvelope};
    for (int k = 0; k < 4; ++k) {
        CBiquad& c = *sections[k];
        c.x1 = state.x1[k], c.x2 = state.x2[k], c.y1 = state.y1[k], c.y2 = state.y2[k], c.bias = state.bias[k];
    }
}

int OptoCompressor::clampRatioStep()
{
    int step = ratioStep.load(std::memory_order_relaxed);
    int forced = step;
    if (forced < kLowestRatioStep)
        forced = kLowestRatioStep;
    if (forced > kHighestRatioStep)
        forced = kHighestRatioStep;
    // Store the forced value unless the parameter path has written a new one meanwhile.
    if (forced != step)
        ratioStep.compare_exchange_strong(step, forced, std::memory_order_relaxed);
    return forced;
}

template void OptoCompressor::processBlock<float>(const float*, const float*, float*, float*, int);
template void OptoCompressor::processBlock<double>(const double*, const double*, double*, double*, int);
