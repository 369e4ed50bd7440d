#pragma once

// The seven static transfer curves of the optical cell, one per Ratio step,
// over the lane types. Nothing feeds back from them into the detector, so
// they take fused multiply-adds where the lanes have them (mulAdd) and may
// differ between lane types by a unit in the last place or two.

#include "dsp/model/constants.h"
#include "dsp/model/lane_math.h"

namespace quorval_lanes {
namespace {

using namespace quorval_model;

// Divisions by constants become multiplications (by kOneOverAtanSlope): these
// results feed nothing back, and the difference is below a unit in the last place.
// The seven curves as written (1.0 for any other step), with the standard
// form of each function; taken for levels beyond kAtanQuotientLimit.
template <typename V>
inline V gainCurveAsWritten(int step, V x) {
    const V one = V::fill(1.0);
    switch (step) {
        case 0: return V::fill(0.6) / (one + V::fill(0.4) * x) + V::fill(0.4);
        case 1: return V::fill(0.8) / (one + V::fill(0.4) * x) + V::fill(0.2);
        case 2:
            return (V::fill(0.7) * (V::fill(0.9) * x / (one + V::fill(0.35) * x) + V::fill(0.1) * x) +
                    V::fill(0.3) *
                        (V::fill(0.92) * atan(V::fill(1.2) * x) * V::fill(kOneOverAtanSlope) + V::fill(0.08) * x)) /
                   x;
        case 3:
            return (V::fill(0.35) * (V::fill(0.95) * x / (one + V::fill(0.35) * x) + V::fill(0.05) * x) +
                    V::fill(0.65) *
                        (V::fill(0.95) * atan(V::fill(1.2) * x) * V::fill(kOneOverAtanSlope) + V::fill(0.05) * x)) /
                   x;
        case 4: return (V::fill(0.97) * atan(V::fill(1.2) * x) * V::fill(kOneOverAtanSlope) + V::fill(0.03) * x) / x;
        case 5:
            return (V::fill(0.5) * (V::fill(0.982) * tanh(x) + V::fill(0.018) * x) +
                    V::fill(0.5) *
                        (V::fill(0.982) * atan(V::fill(1.2) * x) * V::fill(kOneOverAtanSlope) + V::fill(0.018) * x)) /
                   x;
        case 6: return (V::fill(0.99) * tanh(x) + V::fill(0.01) * x) / x;
        default: return one;
    }
}

// The same curves with one division each: every term divided by x is
// written over a common denominator with the arctangent's and tanh's own
// (steps 2 to 5: a/(1 + 0.35 x) + b atan(1.2 x)/x + c, and the like). w is
// x^2: the envelope that x is the root of, so that the tanh forms need no
// square of their own.
// Inlined, so that a pass of one Ratio step compiles that step's curve
// alone, with its constants in registers, rather than calling across the switch.
template <typename V>
[[gnu::always_inline]] inline V gainCurveFolded(int step, V x, V w) {
    const V one = V::fill(1.0);
    switch (step) {
        case 0: return V::fill(0.6) / mulAdd(V::fill(kFirstStepsSlope), x, one) + V::fill(0.4);
        case 1: return V::fill(0.8) / mulAdd(V::fill(kFirstStepsSlope), x, one) + V::fill(0.2);
        case 2:
        case 3: {
            const Quotient<V> a = atanQuotient(V::fill(kAtanSlope) * x);
            const V knee = mulAdd(V::fill(kKneeSlope), x, one);
            const V xa = x * a.denominator;
            const V soft = V::fill(step == 2 ? kStep2Soft : kStep3Soft);
            const V hard = V::fill(step == 2 ? kStep2Hard : kStep3Hard);
            return mulAdd(soft, xa, hard * a.numerator * knee) / (knee * xa) +
                   V::fill(step == 2 ? kStep2Linear : kStep3Linear);
        }
        case 4: {
            const Quotient<V> a = atanQuotient(V::fill(kAtanSlope) * x);
            return V::fill(kStep4Hard) * a.numerator / (x * a.denominator) + V::fill(kStep4Linear);
        }
        case 5: {
            const Quotient<V> a = atanQuotient(V::fill(kAtanSlope) * x);
            const Quotient<V> t = tanhQuotient<true>(x, w);
            const V xa = x * a.denominator;
            return mulAdd(V::fill(kStep5Tanh) * t.numerator, xa, V::fill(kStep5Hard) * a.numerator * t.denominator) /
                       (t.denominator * xa) +
                   V::fill(kStep5Linear);
        }
        case 6: {
            const Quotient<V> t = tanhQuotient<true>(x, w);
            return V::fill(kStep6Tanh) * t.numerator / t.denominator + V::fill(kStep6Linear);
        }
        default: return one;
    }
}

// The seven curves at x, whose square is w; 1.0 for any other step.
template <typename V>
[[gnu::always_inline]] inline V gainCurveOf(int step, V x, V w) {
    const auto beyond = x > V::fill(kAtanQuotientLimit / kAtanSlope);
    if (!anyOf(beyond))
        return gainCurveFolded(step, x, w);
    return select(beyond, gainCurveAsWritten(step, x), gainCurveFolded(step, x, w));
}

// The curve's gain for an envelope: at x = sqrt(envelope), the envelope
// itself taken as x^2.
template <typename V>
[[gnu::always_inline]] inline V gainCurveOfEnvelope(int step, V envelope) {
    return gainCurveOf(step, sqrt(envelope), envelope);
}

}  // namespace
}  // namespace quorval_lanes
