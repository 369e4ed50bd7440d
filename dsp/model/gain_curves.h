#pragma once

// The seven static transfer curves of the optical cell, one per Ratio step,
// over the lane types. Nothing feeds back from them into the detector, so
// they take fused multiply-adds where the lanes have them (mulAdd) and may
// differ between lane types by a unit in the last place or two.

#include "constants.h"
#include "lane_math.h"

namespace quorval_lanes {
namespace {

using namespace quorval_model;

// Divisions by constants become multiplications here: these results feed
// nothing back, and the difference is below a unit in the last place.
constexpr double kOneOverOnePointTwo = 1.0 / 1.2;

// The seven curves as written (1.0 for any other step), with the standard
// form of each function; taken for levels beyond kAtanQuotientLimit.
template <typename V>
inline V gainCurveAsWritten(int step, V x)
{
    const V one = V::fill(1.0);
    switch (step) {
    case 0:
        return V::fill(0.6) / (one + V::fill(0.4) * x) + V::fill(0.4);
    case 1:
        return V::fill(0.8) / (one + V::fill(0.4) * x) + V::fill(0.2);
    case 2:
        return (V::fill(0.7) * (V::fill(0.9) * x / (one + V::fill(0.35) * x) + V::fill(0.1) * x)
                + V::fill(0.3) * (V::fill(0.92) * atan(V::fill(1.2) * x) * V::fill(kOneOverOnePointTwo) + V::fill(0.08) * x))
            / x;
    case 3:
        return (V::fill(0.35) * (V::fill(0.95) * x / (one + V::fill(0.35) * x) + V::fill(0.05) * x)
                + V::fill(0.65) * (V::fill(0.95) * atan(V::fill(1.2) * x) * V::fill(kOneOverOnePointTwo) + V::fill(0.05) * x))
            / x;
    case 4:
        return (V::fill(0.97) * atan(V::fill(1.2) * x) * V::fill(kOneOverOnePointTwo) + V::fill(0.03) * x) / x;
    case 5:
        return (V::fill(0.5) * (V::fill(0.982) * tanh(x) + V::fill(0.018) * x)
                + V::fill(0.5) * (V::fill(0.982) * atan(V::fill(1.2) * x) * V::fill(kOneOverOnePointTwo) + V::fill(0.018) * x))
            / x;
    case 6:
        return (V::fill(0.99) * tanh(x) + V::fill(0.01) * x) / x;
    default:
        return one;
    }
}

// The same curves with one division each: every term divided by x is
// written over a common denominator with the arctangent's and tanh's own
// (steps 2 to 5: a/(1 + 0.35 x) + b atan(1.2 x)/x + c, and the like).
template <typename V>
inline V gainCurveFolded(int step, V x)
{
    const V one = V::fill(1.0);
    switch (step) {
    case 0:
        return V::fill(0.6) / mulAdd(V::fill(0.4), x, one) + V::fill(0.4);
    case 1:
        return V::fill(0.8) / mulAdd(V::fill(0.4), x, one) + V::fill(0.2);
    case 2:
    case 3: {
        const Quotient<V> a = atanQuotient(V::fill(1.2) * x);
        const V knee = mulAdd(V::fill(0.35), x, one);
        const V xa = x * a.denominator;
        const V soft = V::fill(step == 2 ? 0.63 : 0.3325);
        const V hard = V::fill(step == 2 ? 0.23 : 0.5145833333333333);
        return mulAdd(soft, xa, hard * a.numerator * knee) / (knee * xa) + V::fill(step == 2 ? 0.094 : 0.05);
    }
    case 4: {
        const Quotient<V> a = atanQuotient(V::fill(1.2) * x);
        return V::fill(0.8083333333333333) * a.numerator / (x * a.denominator) + V::fill(0.03);
    }
    case 5: {
        const Quotient<V> a = atanQuotient(V::fill(1.2) * x);
        const Quotient<V> t = tanhQuotient<true>(x);
        const V xa = x * a.denominator;
        return mulAdd(V::fill(0.491) * t.numerator, xa, V::fill(0.4091666666666667) * a.numerator * t.denominator)
                / (t.denominator * xa)
            + V::fill(0.018);
    }
    case 6: {
        const Quotient<V> t = tanhQuotient<true>(x);
        return V::fill(0.99) * t.numerator / t.denominator + V::fill(0.01);
    }
    default:
        return one;
    }
}

// The seven curves; 1.0 for any other step.
template <typename V>
inline V gainCurveOf(int step, V x)
{
    const auto beyond = x > V::fill(kAtanQuotientLimit / 1.2);
    if (!anyOf(beyond))
        return gainCurveFolded(step, x);
    return select(beyond, gainCurveAsWritten(step, x), gainCurveFolded(step, x));
}

}  // namespace
}  // namespace quorval_lanes
