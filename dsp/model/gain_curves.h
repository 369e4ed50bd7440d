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

// The limbs of the curves as written: share * limiter + linear * x.
template <typename V>
inline V kneeLimb(const CurveLimb& limb, V x, V one) {
    return V::fill(limb.share) * x / (one + V::fill(kKneeSlope) * x) + V::fill(limb.linear) * x;
}
// Divisions by constants become multiplications (by kOneOverAtanSlope): these
// results feed nothing back, and the difference is below a unit in the last place.
template <typename V>
inline V atanLimb(const CurveLimb& limb, V x) {
    return V::fill(limb.share) * atan(V::fill(kAtanSlope) * x) * V::fill(kOneOverAtanSlope) + V::fill(limb.linear) * x;
}
template <typename V>
inline V tanhLimb(const CurveLimb& limb, V x) {
    return V::fill(limb.share) * tanh(x) + V::fill(limb.linear) * x;
}

// Steps 0 and 1 over their knee, 1 + kFirstStepsSlope x.
template <typename V>
inline V rationalCurve(int step, V knee) {
    const RationalCurve& c = kRationalCurves[step];
    return V::fill(c.scale) / knee + V::fill(c.floor);
}

// The seven curves as written (1.0 for any other step), with the standard
// form of each function; taken for levels beyond kAtanQuotientLimit.
template <typename V>
inline V gainCurveAsWritten(int step, V x) {
    const V one = V::fill(1.0);
    auto kneeAndAtan = [&](const BlendedCurve& c) {
        return (V::fill(c.softWeight) * kneeLimb(c.soft, x, one) + V::fill(c.hardWeight) * atanLimb(c.hard, x)) / x;
    };
    switch (step) {
        case 0:
        case 1: return rationalCurve(step, one + V::fill(kFirstStepsSlope) * x);
        case 2: return kneeAndAtan(kStep2Curve);
        case 3: return kneeAndAtan(kStep3Curve);
        case 4: return atanLimb(kStep4Curve, x) / x;
        case 5:
            return (V::fill(kStep5Curve.softWeight) * tanhLimb(kStep5Curve.soft, x) +
                    V::fill(kStep5Curve.hardWeight) * atanLimb(kStep5Curve.hard, x)) /
                   x;
        case 6: return tanhLimb(kStep6Curve, x) / x;
        default: return one;
    }
}

// The same curves with one division each: every term divided by x is
// written over a common denominator with the arctangent's and tanh's own
// (steps 2 to 5: a/(1 + kKneeSlope x) + b atan(kAtanSlope x)/x + c, and the like). w is
// x^2: the envelope that x is the root of, so that the tanh forms need no
// square of their own.
// Inlined, so that a pass of one Ratio step compiles that step's curve
// alone, with its constants in registers, rather than calling across the switch.
template <typename V>
[[gnu::always_inline]] inline V gainCurveFolded(int step, V x, V w) {
    const V one = V::fill(1.0);
    switch (step) {
        case 0:
        case 1: return rationalCurve(step, mulAdd(V::fill(kFirstStepsSlope), x, one));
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
