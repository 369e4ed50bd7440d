#pragma once

// The per-sample formulas of the detector, the gain curves and the Valve,
// written once over the lane types of lanes.h. The block kernels run them
// two or four samples at a time; detectorStep, gainCurve and valve run the
// one-lane version, so every entry point computes the same bits.

#include <cmath>

#include "block_scratch.h"
#include "vector_math.h"

namespace quorval_lanes {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct CellCoefficients {
    double a1, a2, b0, b1;
};

// The cell frequency from the two followers (floored at 1e-6) and the time
// constant, as the detector computes it.
template <typename V>
inline V cellFrequencyOf(V fast, V slow, V timeConstant)
{
    const V floor = V::fill(1e-6);
    fast = select(fast < floor, floor, fast);
    slow = select(slow < floor, floor, slow);
    const V speed = fast * V::fill(0.2) / slow;
    return ((speed * V::fill(4.0)) / (speed + V::fill(1.0)) + V::fill(0.1)) * V::fill(0.7) / timeConstant;
}

// retuneLowPass without the stores: the normalised angle of f held to
// 0.001 .. 0.499 * rate.
template <typename V>
inline V cellAngleOf(V f, V rate)
{
    const V highest = V::fill(0.499) * rate;
    V fe = select(f < V::fill(0.001), V::fill(0.001), f);
    fe = select(fe > highest, highest, fe);
    return fe * V::fill(kTwoPi) / rate;
}

template <typename V>
inline void cellCoefficientsOf(V s, V c, V q, V& a1, V& a2, V& b0, V& b1)
{
    const V one = V::fill(1.0);
    const V alpha = s / (q * V::fill(2.0));
    const V k = one / (alpha + one);
    a2 = (one - alpha) * k;
    a1 = c * V::fill(-2.0) * k;
    b1 = (one - c) * k;
    b0 = (one - c) * V::fill(0.5) * k;
}

// The whole retune for one group of lanes; the standard sin and cos take over
// for any lane sinCosSmall flags or whose angle is outside its range.
template <typename V>
inline void retuneLanes(V f, V rate, V q, V& a1, V& a2, V& b0, V& b1)
{
    const V w0 = cellAngleOf(f, rate);
    V s, c;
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
    cellCoefficientsOf(s, c, q, a1, a2, b0, b1);
}

// The seven curves; 1.0 for any other step.
template <typename V>
inline V gainCurveOf(int step, V x)
{
    const V one = V::fill(1.0);
    switch (step) {
    case 0:
        return V::fill(0.6) / (one + V::fill(0.4) * x) + V::fill(0.4);
    case 1:
        return V::fill(0.8) / (one + V::fill(0.4) * x) + V::fill(0.2);
    case 2:
        return (V::fill(0.7) * (V::fill(0.9) * x / (one + V::fill(0.35) * x) + V::fill(0.1) * x)
                + V::fill(0.3) * (V::fill(0.92) * atan(V::fill(1.2) * x) / V::fill(1.2) + V::fill(0.08) * x))
            / x;
    case 3:
        return (V::fill(0.35) * (V::fill(0.95) * x / (one + V::fill(0.35) * x) + V::fill(0.05) * x)
                + V::fill(0.65) * (V::fill(0.95) * atan(V::fill(1.2) * x) / V::fill(1.2) + V::fill(0.05) * x))
            / x;
    case 4:
        return (V::fill(0.97) * atan(V::fill(1.2) * x) / V::fill(1.2) + V::fill(0.03) * x) / x;
    case 5:
        return (V::fill(0.5) * (V::fill(0.982) * tanh(x) + V::fill(0.018) * x)
                + V::fill(0.5) * (V::fill(0.982) * atan(V::fill(1.2) * x) / V::fill(1.2) + V::fill(0.018) * x))
            / x;
    case 6:
        return (V::fill(0.99) * tanh(x) + V::fill(0.01) * x) / x;
    default:
        return one;
    }
}

// atan above zero, a tanh that bends earlier below zero.
template <typename V>
inline V valveOf(V o, V ceiling, V drive)
{
    const V positive = atan(o * drive) * ceiling;
    const V negative = tanh(o * drive * V::fill(-0.64)) * ceiling / V::fill(-0.64);
    return select(o >= V::fill(0.0), positive, negative);
}

template <typename V>
inline void cellFilterPass(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q)
{
    const V t = V::fill(timeConstant);
    const V rate = V::fill(sampleRate);
    const V quality = V::fill(q);
    for (int i = 0; i < frames; i += V::kWidth) {
        const V f = cellFrequencyOf(V::load(s.fast + i), V::load(s.slow + i), t);
        f.store(s.cellFrequency + i);
        V a1, a2, b0, b1;
        retuneLanes(f, rate, quality, a1, a2, b0, b1);
        a1.store(s.a1 + i);
        a2.store(s.a2 + i);
        b0.store(s.b0 + i);
        b1.store(s.b1 + i);
    }
}

template <typename V, int Step>
inline void gainAndOutputPassFor(BlockScratch& s, int frames, bool valve, double ceiling, double drive)
{
    const V l = V::fill(ceiling);
    const V h = V::fill(drive);
    for (int i = 0; i < frames; i += V::kWidth) {
        const V g = gainCurveOf(Step, sqrt(V::load(s.envelope + i)));
        g.store(s.gain + i);
        V oL = g * V::load(s.left + i);
        V oR = g * V::load(s.right + i);
        if (valve) {
            oL = valveOf(oL, l, h);
            oR = valveOf(oR, l, h);
        }
        const V inverse = V::fill(1.0) / V::load(s.drive + i);
        const V gainOut = V::load(s.outputGain + i);
        (oL * inverse * gainOut).store(s.outL + i);
        (oR * inverse * gainOut).store(s.outR + i);
    }
}

template <typename V>
inline void gainAndOutputPass(BlockScratch& s, int frames, int step, bool valve, double ceiling, double drive)
{
    switch (step) {
    case 0: gainAndOutputPassFor<V, 0>(s, frames, valve, ceiling, drive); break;
    case 1: gainAndOutputPassFor<V, 1>(s, frames, valve, ceiling, drive); break;
    case 2: gainAndOutputPassFor<V, 2>(s, frames, valve, ceiling, drive); break;
    case 3: gainAndOutputPassFor<V, 3>(s, frames, valve, ceiling, drive); break;
    case 4: gainAndOutputPassFor<V, 4>(s, frames, valve, ceiling, drive); break;
    case 5: gainAndOutputPassFor<V, 5>(s, frames, valve, ceiling, drive); break;
    case 6: gainAndOutputPassFor<V, 6>(s, frames, valve, ceiling, drive); break;
    default: gainAndOutputPassFor<V, -1>(s, frames, valve, ceiling, drive); break;
    }
}

}  // namespace
}  // namespace quorval_lanes
