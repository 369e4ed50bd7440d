// The per-block loops for both sample formats.
#include "opto_compressor.h"

namespace {

constexpr double kGlide = 0.001;  // of the remaining distance per sample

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

    for (int i = 0; i < frames; ++i) {
        const double left = inL[i];
        const double right = inR[i];

        gainBias = -gainBias;
        smoothedOutputGain =
            ((outputGain.load(std::memory_order_relaxed) - smoothedOutputGain) * kGlide + gainBias) + smoothedOutputGain;
        smoothedDrive = ((drive.load(std::memory_order_relaxed) - smoothedDrive) * kGlide + gainBias) + smoothedDrive;
        const double inverse = 1.0 / smoothedDrive;

        const double noiseL = noiseSample();
        const double noiseR = noiseSample();
        const double l = left * smoothedDrive + noiseL;
        const double r = right * smoothedDrive + noiseR;

        const double g = detectorStep(l, r);
        double oL = g * l;
        double oR = g * r;
        if (processMode.load(std::memory_order_relaxed) == kModeValve) {
            oL = valve(oL, shape.ceiling, shape.drive);
            oR = valve(oR, shape.ceiling, shape.drive);
        }

        outL[i] = static_cast<Sample>(oL * inverse * smoothedOutputGain);
        outR[i] = static_cast<Sample>(oR * inverse * smoothedOutputGain);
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
