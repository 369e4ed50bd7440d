// The detector and optical gain cell: signal power -> control envelope -> gain.
#include "opto_compressor.h"

#include <cmath>

namespace {

constexpr double kPowerScale = 0.7071;
constexpr double kFollowerFloor = 1e-6;
constexpr double kEnvelopeFloor = 0.001;

}  // namespace

double OptoCompressor::detectorStep(double left, double right)
{
    const double hL = sideChainHighPassL.tick(left);
    const double hR = sideChainHighPassR.tick(right);
    const double power = (hR * hR + hL * hL) * kPowerScale;

    double fast = fastEnvelope.tick(power);
    double slow = slowEnvelope.tick(power);
    if (fast < kFollowerFloor)
        fast = kFollowerFloor;
    if (slow < kFollowerFloor)
        slow = kFollowerFloor;

    // Transients (fast above slow) speed the cell up, decays slow it down.
    const double speed = fast * 0.2 / slow;
    const double cellFrequency =
        ((speed * 4.0) / (speed + 1.0) + 0.1) * 0.7 / timeConstant.load(std::memory_order_relaxed);
    optoFilter.retuneLowPass(cellFrequency);

    // On attack the cell runs ten filter steps, on release one.
    if (power > envelope) {
        envelope = optoFilter.tick4(power);
        envelope = optoFilter.tick4(power);
        envelope = optoFilter.tick(power);
        envelope = optoFilter.tick(power);
    } else {
        envelope = optoFilter.tick(power);
    }
    if (envelope < kEnvelopeFloor)
        envelope = kEnvelopeFloor;

    const double level = std::sqrt(envelope);
    const double g = gainCurve(ratioStep.load(std::memory_order_relaxed), level);
    meterGain.store(meterSmoother.tick(g), std::memory_order_relaxed);
    return g;
}
