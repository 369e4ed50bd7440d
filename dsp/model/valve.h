#pragma once

// The asymmetric "Valve" saturation over the lane types: arctangent above
// zero, a tanh that bends earlier below zero. Like the gain curves it feeds
// nothing back and takes fused multiply-adds where the lanes have them.

#include "dsp/model/constants.h"
#include "dsp/model/lane_math.h"

namespace quorval_lanes {
namespace {

using namespace quorval_model;

// atan above zero, a tanh that bends earlier below zero.
// Where neighbouring samples differ in sign, both sides share one division.
template <typename V, typename M>
[[gnu::always_inline]] inline V valveQuotientsOf(V t, V ceiling, M nonNegative) {
    if (allOf(nonNegative))
        return atanQuotient(t).value() * ceiling;
    const Quotient<V> bent = tanhQuotient<false>(t * V::fill(kValveBend));
    if (!anyOf(nonNegative))
        return bent.value() * ceiling * V::fill(kValveBendInverse);
    const V value = choose(nonNegative, atanQuotient(t), bent).value() * ceiling;
    return select(nonNegative, value, value * V::fill(kValveBendInverse));
}

// Near zero both sides are odd series in t: f(t) = t + t w P(w) with w = t^2,
// P near-minimax for |t| up to kValveSeriesLimit, within 2e-17 relative of
// atan t and of tanh(kValveBend t) / kValveBend. No division, and one
// polynomial for both signs, its coefficients chosen lane by lane.
constexpr double kValveSeriesLimit = 0.25;
constexpr double kValveSeriesAtan[] = {-0.33333333333333304, 0.19999999999938586,  -0.14285714265033303,
                                       0.11111108452369065,  -0.09090740742952762, 0.07686491336172022,
                                       -0.06554306272128751, 0.047262582468376946};
// Two terms fewer reach the same accuracy; the zeros keep one evaluation for both sides.
constexpr double kValveSeriesBent[] = {-0.13653333333333326,
                                       0.022369621333241788,
                                       -0.003708670155952964,
                                       0.0006155702084088427,
                                       -0.00010214996283270645,
                                       1.64454589845712e-05,
                                       0.0,
                                       0.0};

template <typename V, typename M>
[[gnu::always_inline]] inline V valveSeriesOf(V t, M nonNegative) {
    const V w = t * t;
    V p;
    if (allOf(nonNegative))
        p = estrinOf<8>(kValveSeriesAtan, w);
    else if (!anyOf(nonNegative))
        p = estrinOf<6>(kValveSeriesBent, w);
    else
        p = estrinWith<8>(
            [&](int i) { return select(nonNegative, V::fill(kValveSeriesAtan[i]), V::fill(kValveSeriesBent[i])); }, w);
    return mulAdd(t * w, p, t);
}

template <typename V>
[[gnu::always_inline]] inline V valveOf(V o, V ceiling, V drive) {
    // t keeps the sign of o (drive > 0), so the sides split on t as on o.
    const V t = o * drive;
    const auto nonNegative = t >= V::fill(0.0);
    const auto withinSeries = V::fill(kValveSeriesLimit) >= abs(t);
    if (allOf(withinSeries))
        return valveSeriesOf(t, nonNegative) * ceiling;
    V shaped = valveQuotientsOf(t, ceiling, nonNegative);
    // Positive levels far beyond any signal, lane by lane: the standard
    // arctangent (far below zero the tanh form holds at any level).
    const auto beyond = t > V::fill(kAtanQuotientLimit);
    if (anyOf(beyond))
        shaped = select(beyond, atan(t) * ceiling, shaped);
    if (!anyOf(withinSeries))
        return shaped;
    return select(withinSeries, valveSeriesOf(t, nonNegative) * ceiling, shaped);
}

}  // namespace
}  // namespace quorval_lanes
