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

    const double hL = state.sideChainHighPassL.tick(left);
    const double hR = state.sideChainHighPassR.tick(right);
    const double power = (hR * hR + hL * hL) * kPowerScale;

    const double fast = state.fastEnvelope.tick(power);
    const double slow = state.slowEnvelope.tick(power);

    // Transients (fast above slow) speed the cell up, decays slow it down.
    const Scalar cellFrequency = quorval_lanes::cellFrequencyOf(
        Scalar{fast}, Scalar{slow}, Scalar{timeConstant.load(std::memory_order_relaxed)});
    Scalar a1, a2, b0, b1;
    quorval_lanes::retuneLanes(cellFrequency, Scalar{state.optoFilter.sampleRate}, Scalar{state.optoFilter.q}, a1, a2, b0, b1);
    state.optoFilter.frequency = cellFrequency.v;
    state.optoFilter.a1 = a1.v;
    state.optoFilter.a2 = a2.v;
    state.optoFilter.b0 = b0.v;
    state.optoFilter.b1 = b1.v;
    state.optoFilter.b2 = b0.v;

    // On attack the cell runs ten filter steps, on release one.
    if (power > state.envelope) {
        state.envelope = state.optoFilter.tick4(power);
        state.envelope = state.optoFilter.tick4(power);
        state.envelope = state.optoFilter.tick(power);
        state.envelope = state.optoFilter.tick(power);
    } else {
        state.envelope = state.optoFilter.tick(power);
    }
    if (state.envelope < kEnvelopeFloor)
        state.envelope = kEnvelopeFloor;

    const double g = gainCurve(ratioStep.load(std::memory_order_relaxed), std::sqrt(state.envelope));
    state.meterGain = state.meterSmoother.tick(g);
    meterGain.store(state.meterGain, std::memory_order_relaxed);
    return g;
}
