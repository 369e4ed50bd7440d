#pragma once

// The asymmetric "Valve" saturation over the lane types: arctangent above
// zero, a tanh that bends earlier below zero. Like the gain curves it feeds
// nothing back and takes fused multiply-adds where the lanes have them.

#include "constants.h"
#include "lane_math.h"

namespace quorval_lanes {
namespace {

using namespace quorval_model;

// atan above zero, a tanh that bends earlier below zero.
// Where neighbouring samples differ in sign, both sides share one division.
template <typename V>
[[gnu::always_inline]] inline V valveQuotientsOf(V t, V ceiling) {
    const auto nonNegative = t >= V::fill(0.0);
    if (allOf(nonNegative))
        return atanQuotient(t).value() * ceiling;
    const Quotient<V> bent = tanhQuotient<false>(t * V::fill(kValveBend));
    if (!anyOf(nonNegative))
        return bent.value() * ceiling * V::fill(kValveBendInverse);
    const V value = choose(nonNegative, atanQuotient(t), bent).value() * ceiling;
    return select(nonNegative, value, value * V::fill(kValveBendInverse));
}

template <typename V>
[[gnu::always_inline]] inline V valveOf(V o, V ceiling, V drive) {
    // t keeps the sign of o (drive > 0), so the sides split on t as on o.
    const V t = o * drive;
    const V shaped = valveQuotientsOf(t, ceiling);
    // Positive levels far beyond any signal, lane by lane: the standard
    // arctangent (far below zero the tanh form holds at any level).
    const auto beyond = t > V::fill(kAtanQuotientLimit);
    if (!anyOf(beyond))
        return shaped;
    return select(beyond, atan(t) * ceiling, shaped);
}

}  // namespace
}  // namespace quorval_lanes
