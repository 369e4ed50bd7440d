// The detector and optical gain cell: signal power -> control envelope -> gain.
// One sample at a time; the block passes compute the same steps in chunks.
#include <cmath>

#include "block_passes.h"
#include "opto_compressor.h"

namespace {

constexpr double kPowerScale = 0.7071;
constexpr double kEnvelopeFloor = 0.001;

}  // namespace

double OptoCompressor::detectorStep(double left, double right)
{
    using quorval_lanes::Scalar;

    const double hL = sideChainHighPassL.tick(left);
    const double hR = sideChainHighPassR.tick(right);
    const double power = (hR * hR + hL * hL) * kPowerScale;

    const double fast = fastEnvelope.tick(power);
    const double slow = slowEnvelope.tick(power);

    // Transients (fast above slow) speed the cell up, decays slow it down.
    const Scalar cellFrequency = quorval_lanes::cellFrequencyOf(
        Scalar{fast}, Scalar{slow}, Scalar{timeConstant.load(std::memory_order_relaxed)});
    Scalar a1, a2, b0, b1;
    quorval_lanes::retuneLanes(cellFrequency, Scalar{optoFilter.sampleRate}, Scalar{optoFilter.q}, a1, a2, b0, b1);
    optoFilter.frequency = cellFrequency.v;
    optoFilter.a1 = a1.v;
    optoFilter.a2 = a2.v;
    optoFilter.b0 = b0.v;
    optoFilter.b1 = b1.v;
    optoFilter.b2 = b0.v;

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

    const double g = gainCurve(ratioStep.load(std::memory_order_relaxed), std::sqrt(envelope));
    meterGain.store(meterSmoother.tick(g), std::memory_order_relaxed);
    return g;
}
