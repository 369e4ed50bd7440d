#pragma once

// The detector and optical cell, per sample, written once over the lane
// types (Scalar here; two or four lanes in the kernel sets), so that every
// entry computes the same bits on these recursions.

#include <cmath>

#include "dsp/model/constants.h"
#include "dsp/model/lane_math.h"

namespace quorval_lanes {
namespace {

using namespace quorval_model;

// One step of a smoothed gain's glide towards its target; the bias (its
// sign flipping at every sample) keeps the glide off denormal steps.
template <typename V>
[[gnu::always_inline]] inline V glideOf(V gain, V target, V bias) {
    return ((target - gain) * V::fill(kGlideRate) + bias) + gain;
}

// The detector's power from the two side-chain high-passes' outputs.
inline double powerOf(double highPassL, double highPassR) {
    return (highPassR * highPassR + highPassL * highPassL) * kPowerScale;
}

// An input sample as the chain takes it: a NaN or an infinity counts as
// silence (0), a finite sample is held to +-kInputLimit. Every sample within
// the limit passes with its bits, -0.0 included.
template <typename V>
[[gnu::always_inline]] inline V inputSampleOf(V x) {
    const V limit = V::fill(kInputLimit);
    // NaN passes the clamp (maxOf and minOf give their second operand) and the finiteness test catches it.
    const V held = minOf(limit, maxOf(-limit, x));
    return select(abs(x) < V::fill(__builtin_inf()), held, V::fill(0.0));
}

// The cell frequency from the two followers (floored at 1e-6) and the time
// constant, as the detector computes it.
template <typename V>
inline V cellFrequencyOf(V fast, V slow, V timeConstant, V inverseTimeConstant) {
    const V floor = V::fill(kFollowerFloor);
    // floor > x ? floor : x, which is x < floor ? floor : x, NaN included.
    fast = maxOf(floor, fast);
    slow = maxOf(floor, slow);
    const V speed = fast * V::fill(kCellSpeedScale) / slow;
    return quotient(((speed * V::fill(kCellSpan)) / (speed + V::fill(1.0)) + V::fill(kCellBase)) * V::fill(kCellScale),
                    timeConstant, inverseTimeConstant);
}

template <typename V>
inline V cellFrequencyOf(V fast, V slow, V timeConstant) {
    return cellFrequencyOf(fast, slow, timeConstant, V::fill(1.0) / timeConstant);
}

// retuneLowPass without the stores: the normalised angle of f held to
// 0.001 .. 0.499 * rate.
template <typename V>
inline V cellAngleOf(V f, V rate, V inverseRate) {
    const V highest = V::fill(kHighestFraction) * rate;
    V fe = maxOf(V::fill(kLowestRetuneFrequency), f);
    fe = minOf(highest, fe);
    return quotient(fe * V::fill(kTwoPi), rate, inverseRate);
}

template <typename V>
inline V cellAngleOf(V f, V rate) {
    return cellAngleOf(f, rate, V::fill(1.0) / rate);
}

// The quality term's divisor q * 2 and its reciprocal, once per pass.
template <typename V>
struct QualityDivisor {
    V twiceQ, inverse;
    explicit QualityDivisor(V q) : twiceQ(q * V::fill(2.0)), inverse(V::fill(1.0) / twiceQ) {}
};

template <typename V>
inline void cellCoefficientsOf(V s, V c, const QualityDivisor<V>& quality, V& a1, V& a2, V& b0, V& b1) {
    const V one = V::fill(1.0);
    const V alpha = quotient(s, quality.twiceQ, quality.inverse);
    const V k = one / (alpha + one);
    a2 = (one - alpha) * k;
    a1 = c * V::fill(-2.0) * k;
    b1 = (one - c) * k;
    b0 = (one - c) * V::fill(0.5) * k;
}

// sin and cos of one group of angles; the standard functions take over for
// any lane sinCosSmall flags or whose angle is outside its range.
template <typename V>
inline void sinCosOf(V w0, V& s, V& c) {
    const auto doubtful = either(sinCosSmall(w0, s, c), w0 > V::fill(kSinCosLimit));
    if (anyOf(doubtful)) {
        double angles[V::kWidth], sines[V::kWidth], cosines[V::kWidth];
        w0.store(angles);
        s.store(sines);
        c.store(cosines);
        const V ones = select(doubtful, V::fill(1.0), V::fill(0.0));
        double flags[V::kWidth];
        ones.store(flags);
        for (int lane = 0; lane < V::kWidth; ++lane) {
            if (flags[lane] != 0.0) {
                sines[lane] = std::sin(angles[lane]);
                cosines[lane] = std::cos(angles[lane]);
            }
        }
        s = V::load(sines);
        c = V::load(cosines);
    }
}

// The whole retune for one group of lanes.
template <typename V>
inline void retuneLanes(V f, V rate, V q, V& a1, V& a2, V& b0, V& b1) {
    V s, c;
    sinCosOf(cellAngleOf(f, rate), s, c);
    cellCoefficientsOf(s, c, QualityDivisor<V>(q), a1, a2, b0, b1);
}

}  // namespace
}  // namespace quorval_lanes
