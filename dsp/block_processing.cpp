// The per-block loops for both sample formats. A compressing block runs in
// chunks of BlockScratch::kFrames samples, each in passes: the input pass
// (gains, noise, side-chain filters, followers: serial but cheap), the cell
// pass (vectorised), the envelope pass (the one truly serial recursion), the
// gain and output pass (vectorised) and the meter. Every pass evaluates the
// same expressions in the same order as one detector step does, so the
// recursions see exactly the values they would see sample by sample.
#include <algorithm>

#include "block_kernels.h"
#include "lanes.h"
#include "opto_compressor.h"

namespace {

constexpr double kGlide = 0.001;  // of the remaining distance per sample
constexpr double kPowerScale = 0.7071;
constexpr double kEnvelopeFloor = 0.001;

using quorval_lanes::Sse2;

Sse2 pair(double lane0, double lane1) { return {_mm_set_pd(lane1, lane0)}; }
double lane0(Sse2 v) { return _mm_cvtsd_f64(v.v); }
double lane1(Sse2 v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v.v, v.v)); }

// Two sections stepped side by side, one per lane, with tick()'s arithmetic.
struct SectionPair {
    Sse2 b0, b1, b2, a1, a2, x1, x2, y1, y2, bias;

    SectionPair(const CBiquad& first, const CBiquad& second)
        : b0(pair(first.b0, second.b0)), b1(pair(first.b1, second.b1)), b2(pair(first.b2, second.b2)),
          a1(pair(first.a1, second.a1)), a2(pair(first.a2, second.a2)), x1(pair(first.x1, second.x1)),
          x2(pair(first.x2, second.x2)), y1(pair(first.y1, second.y1)), y2(pair(first.y2, second.y2)),
          bias(pair(first.bias, second.bias))
    {
    }

    Sse2 tick(Sse2 x)
    {
        bias = -bias;
        const Sse2 u = x + bias;
        const Sse2 y = b0 * u + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = u;
        y2 = y1;
        y1 = y + bias;
        return y;
    }

    void storeTo(CBiquad& first, CBiquad& second) const
    {
        first.x1 = lane0(x1), second.x1 = lane1(x1);
        first.x2 = lane0(x2), second.x2 = lane1(x2);
        first.y1 = lane0(y1), second.y1 = lane1(y1);
        first.y2 = lane0(y2), second.y2 = lane1(y2);
        first.bias = lane0(bias), second.bias = lane1(bias);
    }
};

}  // namespace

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

    for (int start = 0; start < frames; start += BlockScratch::kFrames) {
        const int n = std::min(BlockScratch::kFrames, frames - start);
        // Engine values set by another thread while a block runs may act from
        // any chunk on; those set before the block act from its first sample.
        inputPass(inL + start, inR + start, n);

        EnvelopeState cell{optoFilter.x1, optoFilter.x2, optoFilter.y1, optoFilter.y2, optoFilter.bias, envelope};
        kernels->cellAndEnvelope(scratch, n, timeConstant.load(std::memory_order_relaxed), optoFilter.sampleRate,
                                 optoFilter.q, cell);
        optoFilter.x1 = cell.x1, optoFilter.x2 = cell.x2, optoFilter.y1 = cell.y1, optoFilter.y2 = cell.y2;
        optoFilter.bias = cell.bias;
        envelope = cell.level;
        // The section shows the design of the chunk's last sample, as retuneLowPass leaves it.
        optoFilter.frequency = scratch.cellFrequency[n - 1];
        optoFilter.a1 = scratch.a1[n - 1];
        optoFilter.a2 = scratch.a2[n - 1];
        optoFilter.b0 = scratch.b0[n - 1];
        optoFilter.b1 = scratch.b1[n - 1];
        optoFilter.b2 = scratch.b0[n - 1];

        SmootherState meter{meterSmoother.b0, meterSmoother.b1, meterSmoother.b2, meterSmoother.a1,
                            meterSmoother.a2, meterSmoother.x1, meterSmoother.x2, meterSmoother.y1,
                            meterSmoother.y2, meterSmoother.bias, 0.0};
        kernels->gainOutputAndMeter(scratch, n, ratioStep.load(std::memory_order_relaxed),
                                    processMode.load(std::memory_order_relaxed) == kModeValve, shape.ceiling,
                                    shape.drive, meter);
        meterSmoother.x1 = meter.x1, meterSmoother.x2 = meter.x2, meterSmoother.y1 = meter.y1;
        meterSmoother.y2 = meter.y2, meterSmoother.bias = meter.bias;
        meterGain.store(meter.last, std::memory_order_relaxed);

        for (int i = 0; i < n; ++i) {
            // Left before right: with one output buffer the right result remains.
            outL[start + i] = static_cast<Sample>(scratch.outL[i]);
            outR[start + i] = static_cast<Sample>(scratch.outR[i]);
        }
    }
}

template <typename Sample>
void OptoCompressor::inputPass(const Sample* inL, const Sample* inR, int frames)
{
    if (kernels->inputPass) {
        for (int i = 0; i < frames; ++i) {
            scratch.left[i] = static_cast<double>(inL[i]);
            scratch.right[i] = static_cast<double>(inR[i]);
        }
        InputState state;
        state.gains[0] = smoothedOutputGain, state.gains[1] = smoothedDrive;
        state.targets[0] = outputGain.load(std::memory_order_relaxed);
        state.targets[1] = drive.load(std::memory_order_relaxed);
        state.gainBias = gainBias;
        state.noise[0] = noiseState1, state.noise[1] = noiseState2, state.noise[2] = noiseState3;
        const CBiquad* sections[4] = {&sideChainHighPassL, &sideChainHighPassR, &fastEnvelope, &slowEnvelope};
        for (int k = 0; k < 4; ++k) {
            const CBiquad& c = *sections[k];
            state.b0[k] = c.b0, state.b1[k] = c.b1, state.b2[k] = c.b2, state.a1[k] = c.a1, state.a2[k] = c.a2;
            state.x1[k] = c.x1, state.x2[k] = c.x2, state.y1[k] = c.y1, state.y2[k] = c.y2, state.bias[k] = c.bias;
        }
        kernels->inputPass(scratch, frames, state);
        smoothedOutputGain = state.gains[0], smoothedDrive = state.gains[1];
        gainBias = state.gainBias;
        noiseState1 = state.noise[0], noiseState2 = state.noise[1], noiseState3 = state.noise[2];
        CBiquad* targets[4] = {&sideChainHighPassL, &sideChainHighPassR, &fastEnvelope, &slowEnvelope};
        for (int k = 0; k < 4; ++k) {
            CBiquad& c = *targets[k];
            c.x1 = state.x1[k], c.x2 = state.x2[k], c.y1 = state.y1[k], c.y2 = state.y2[k], c.bias = state.bias[k];
        }
        return;
    }

    // Lane 0 carries the output gain, lane 1 the drive: one glide for both.
    const Sse2 targets = pair(outputGain.load(std::memory_order_relaxed), drive.load(std::memory_order_relaxed));
    Sse2 gains = pair(smoothedOutputGain, smoothedDrive);
    double bias = gainBias;
    std::uint32_t s1 = noiseState1, s2 = noiseState2, s3 = noiseState3;
    SectionPair highPass(sideChainHighPassL, sideChainHighPassR);
    SectionPair followers(fastEnvelope, slowEnvelope);

    // The noise first, in a loop of its own: integer work that would
    // otherwise crowd the floating-point recursions out of the processor's
    // window. nextNoise() twice per sample: the first value goes left.
    double* const noise = scratch.noise;
    for (int i = 0; i < 2 * frames; ++i) {
        s1 = ((((s1 >> 9) ^ s1) >> 6) & 0x1FFFu) ^ (s1 << 13);
        s2 = ((((s2 >> 2) ^ s2) >> 7) & 0xFFFFFu) ^ (s2 << 20);
        s3 = ((((s3 >> 6) ^ s3) >> 8) & 0x1FFFFu) ^ (s3 << 17);
        noise[i] = static_cast<double>(s1 ^ s2 ^ s3);
    }

    // Three recursions, each a few samples behind the one it feeds, so that
    // their chains overlap instead of waiting for each other.
    auto glideAndNoise = [&](int i) {
        bias = -bias;
        gains = ((targets - gains) * Sse2::fill(kGlide) + Sse2::fill(bias)) + gains;
        const double smoothed = lane1(gains);
        const Sse2 dither =
            ((Sse2::load(noise + 2 * i) * Sse2::fill(2.3283064365e-10)) * Sse2::fill(2.0) - Sse2::fill(1.0))
            * Sse2::fill(1e-10);
        const Sse2 in = pair(static_cast<double>(inL[i]), static_cast<double>(inR[i]));
        const Sse2 preGained = in * Sse2::fill(smoothed) + dither;
        _mm_storel_pd(scratch.left + i, preGained.v);
        _mm_storeh_pd(scratch.right + i, preGained.v);
        _mm_storel_pd(scratch.outputGain + i, gains.v);
        scratch.drive[i] = smoothed;
    };
    auto sideChain = [&](int i) {
        const Sse2 h = highPass.tick(pair(scratch.left[i], scratch.right[i]));
        const Sse2 squares = h * h;
        scratch.power[i] = (lane1(squares) + lane0(squares)) * kPowerScale;
    };
    auto follow = [&](int i) {
        const Sse2 followed = followers.tick(Sse2::fill(scratch.power[i]));
        _mm_storel_pd(scratch.fast + i, followed.v);
        _mm_storeh_pd(scratch.slow + i, followed.v);
    };
    constexpr int kLag = 3;
    const int head = std::min(frames, kLag);
    for (int i = 0; i < head; ++i)
        glideAndNoise(i);
    for (int i = kLag; i < std::min(frames, 2 * kLag); ++i) {
        glideAndNoise(i);
        sideChain(i - kLag);
    }
    for (int i = 2 * kLag; i < frames; ++i) {
        glideAndNoise(i);
        sideChain(i - kLag);
        follow(i - 2 * kLag);
    }
    // The tails of the two later recursions.
    for (int i = std::max(0, frames - kLag); i < frames; ++i)
        sideChain(i);
    for (int i = std::max(0, frames - 2 * kLag); i < frames; ++i)
        follow(i);

    smoothedOutputGain = lane0(gains);
    smoothedDrive = lane1(gains);
    gainBias = bias;
    noiseState1 = s1, noiseState2 = s2, noiseState3 = s3;
    highPass.storeTo(sideChainHighPassL, sideChainHighPassR);
    followers.storeTo(fastEnvelope, slowEnvelope);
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
