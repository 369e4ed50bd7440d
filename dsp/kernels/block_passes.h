#pragma once

// The per-sample formulas of the detector, the gain curves and the Valve,
// written once over the lane types of lanes.h. The block kernels run them
// two or four samples at a time; detectorStep, gainCurve and valve run the
// one-lane version. The detector's recursions compute the same bits in every
// entry point; the gain curves and the Valve, which feed nothing back into
// the detector, take fused multiply-adds where the lanes have them (mulAdd),
// and so may differ from the one-lane version by a unit in the last place or two.

#include <cmath>

#include "block_kernels.h"
#include "block_scratch.h"
#include "vector_math.h"

namespace quorval_lanes {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct CellCoefficients {
    double a1, a2, b0, b1;
};

// Input samples beyond this magnitude (60 dB above full scale) are held to
// it, so that no finite input, however large, can overflow the detector.
constexpr double kInputLimit = 1000.0;

// An input sample as the chain takes it: a NaN or an infinity counts as
// silence (0), a finite sample is held to +-kInputLimit. Every sample within
// the limit passes with its bits, -0.0 included.
template <typename V>
[[gnu::always_inline]] inline V inputSampleOf(V x)
{
    const V limit = V::fill(kInputLimit);
    // NaN passes the clamp (maxOf and minOf give their second operand) and the finiteness test catches it.
    const V held = minOf(limit, maxOf(-limit, x));
    return select(abs(x) < V::fill(__builtin_inf()), held, V::fill(0.0));
}

// The cell frequency from the two followers (floored at 1e-6) and the time
// constant, as the detector computes it.
template <typename V>
inline V cellFrequencyOf(V fast, V slow, V timeConstant, V inverseTimeConstant)
{
    const V floor = V::fill(1e-6);
    // floor > x ? floor : x, which is x < floor ? floor : x, NaN included.
    fast = maxOf(floor, fast);
    slow = maxOf(floor, slow);
    const V speed = fast * V::fill(0.2) / slow;
    return quotient(((speed * V::fill(4.0)) / (speed + V::fill(1.0)) + V::fill(0.1)) * V::fill(0.7), timeConstant,
                    inverseTimeConstant);
}

template <typename V>
inline V cellFrequencyOf(V fast, V slow, V timeConstant)
{
    return cellFrequencyOf(fast, slow, timeConstant, V::fill(1.0) / timeConstant);
}

// retuneLowPass without the stores: the normalised angle of f held to
// 0.001 .. 0.499 * rate.
template <typename V>
inline V cellAngleOf(V f, V rate, V inverseRate)
{
    const V highest = V::fill(0.499) * rate;
    V fe = maxOf(V::fill(0.001), f);
    fe = minOf(highest, fe);
    return quotient(fe * V::fill(kTwoPi), rate, inverseRate);
}

template <typename V>
inline V cellAngleOf(V f, V rate)
{
    return cellAngleOf(f, rate, V::fill(1.0) / rate);
}

// The quality term's divisor q * 2 and its reciprocal, once per pass.
template <typename V>
struct QualityDivisor {
    V twiceQ, inverse;
    explicit QualityDivisor(V q) : twiceQ(q * V::fill(2.0)), inverse(V::fill(1.0) / twiceQ) {}
};

template <typename V>
inline void cellCoefficientsOf(V s, V c, const QualityDivisor<V>& quality, V& a1, V& a2, V& b0, V& b1)
{
    const V one = V::fill(1.0);
    const V alpha = quotient(s, quality.twiceQ, quality.inverse);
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
    cellCoefficientsOf(s, c, QualityDivisor<V>(q), a1, a2, b0, b1);
}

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

// atan above zero, a tanh that bends earlier below zero (-1.5625 is 1 / -0.64).
// Where neighbouring samples differ in sign, both sides share one division.
template <typename V>
[[gnu::always_inline]] inline V valveQuotientsOf(V t, V ceiling)
{
    const auto nonNegative = t >= V::fill(0.0);
    if (allOf(nonNegative))
        return atanQuotient(t).value() * ceiling;
    const Quotient<V> bent = tanhQuotient<false>(t * V::fill(-0.64));
    if (!anyOf(nonNegative))
        return bent.value() * ceiling * V::fill(-1.5625);
    const V value = choose(nonNegative, atanQuotient(t), bent).value() * ceiling;
    return select(nonNegative, value, value * V::fill(-1.5625));
}

template <typename V>
[[gnu::always_inline]] inline V valveOf(V o, V ceiling, V drive)
{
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

// The envelope recursion with its state in locals (so that it lives in
// registers for a whole group): per sample the cell filter's tick() ten times
// on attack (tick4, tick4, tick, tick: the bias flips once per call) or once
// on release, with that sample's coefficients, then the floor.
struct EnvelopeRecursion {
    double x1, x2, y1, y2, bias, level;

    explicit EnvelopeRecursion(const EnvelopeState& e)
        : x1(e.x1), x2(e.x2), y1(e.y1), y2(e.y2), bias(e.bias), level(e.level)
    {
    }

    void storeTo(EnvelopeState& e) const { e = {x1, x2, y1, y2, bias, level}; }

    [[gnu::always_inline]] inline double step(double u, double a1, double a2, double b0, double b1)
    {
        const double y = b0 * u + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;  // b2 equals b0
        x2 = x1;
        x1 = u;
        y2 = y1;
        y1 = y + bias;
        return y;
    }

    [[gnu::always_inline]] inline void sample(double power, double a1, double a2, double b0, double b1)
    {
        double y;
        bias = -bias;
        if (power > level) {
            const double u = power + bias;
            step(u, a1, a2, b0, b1), step(u, a1, a2, b0, b1), step(u, a1, a2, b0, b1), step(u, a1, a2, b0, b1);
            bias = -bias;
            const double v = power + bias;
            step(v, a1, a2, b0, b1), step(v, a1, a2, b0, b1), step(v, a1, a2, b0, b1), step(v, a1, a2, b0, b1);
            bias = -bias;
            step(u, a1, a2, b0, b1);
            bias = -bias;
            y = step(v, a1, a2, b0, b1);
        } else {
            y = step(power + bias, a1, a2, b0, b1);
        }
        level = y < 0.001 ? 0.001 : y;
    }
};

// Each release step's first three terms, b0 * u + b1 * x1 + b0 * x2, for
// every sample of a chunk, worked out ahead in a vector pass for either
// parity of the attacks so far (the bias of sample i is the first sample's
// times (-1)^i in set 0, the opposite in set 1). Kept apart from the
// recursion, whose state then stays in registers.
struct ReleaseTerms {
    alignas(64) double sets[2][BlockScratch::kFrames];
};

template <typename V>
inline void releaseTermsOf(const BlockScratch& s, int frames, const EnvelopeState& cell, ReleaseTerms& t)
{
    static_assert(V::kWidth % 2 == 0, "the groups start on samples with the bias of sample 0");
    // Samples 0 and 1 from the history the chunk starts with.
    const double first = -cell.bias;  // the bias at sample 0
    const double u0 = s.power[0] + first;
    t.sets[0][0] = t.sets[1][0] = s.b0[0] * u0 + s.b1[0] * cell.x1 + s.b0[0] * cell.x2;
    const double u1 = s.power[1] + -first;
    t.sets[0][1] = t.sets[1][1] = s.b0[1] * u1 + s.b1[1] * u0 + s.b0[1] * cell.x1;
    // The rest from the samples before, the bias alternating.
    auto termsOf = [](auto power, auto power1, auto power2, auto b0, auto b1, auto bias)
        __attribute__((always_inline)) { return b0 * (power + bias) + b1 * (power1 - bias) + b0 * (power2 + bias); };
    for (int i = 2; i < 4; ++i) {
        const Scalar bias{i % 2 == 0 ? first : -first};
        const Scalar p{s.power[i]}, p1{s.power[i - 1]}, p2{s.power[i - 2]}, b0{s.b0[i]}, b1{s.b1[i]};
        termsOf(p, p1, p2, b0, b1, bias).store(t.sets[0] + i);
        termsOf(p, p1, p2, b0, b1, -bias).store(t.sets[1] + i);
    }
    double pattern[V::kWidth];
    for (int lane = 0; lane < V::kWidth; ++lane)
        pattern[lane] = lane % 2 == 0 ? first : -first;
    const V bias = V::load(pattern);
    for (int at = 4; at < frames; at += V::kWidth) {
        const V p = V::load(s.power + at), p1 = V::load(s.power + at - 1), p2 = V::load(s.power + at - 2);
        const V b0 = V::load(s.b0 + at), b1 = V::load(s.b1 + at);
        termsOf(p, p1, p2, b0, b1, bias).store(t.sets[0] + at);
        termsOf(p, p1, p2, b0, b1, -bias).store(t.sets[1] + at);
    }
}

// The envelope recursion stepping through a chunk with its ReleaseTerms, so
// that the serial loop is left with the two feedback products. The terms are
// made as if every sample were a release: the bias then flips once per
// sample, and x1 and x2 are the inputs of the two samples before. An attack
// flips the bias four times, so from there on the terms of the opposite bias
// hold, and the two samples after it take theirs from the history the attack
// leaves. x1 and x2 are brought up to date only where an attack or the
// chunk's end needs them. The same operations in the same order as
// EnvelopeRecursion.
struct EnvelopeFromTerms {
    EnvelopeFromTerms(const BlockScratch& s_, ReleaseTerms& t, const EnvelopeState& cell)
        : s(s_), terms(t), e(cell), now(t.sets[0])
    {
    }

    [[gnu::always_inline]] inline void sample(int i)
    {
        const double power = s.power[i];
        if (power > e.level) [[unlikely]] {
            attack(i);
            return;
        }
        e.bias = -e.bias;
        const double y = now[i] - s.a1[i] * e.y1 - s.a2[i] * e.y2;
        e.y2 = e.y1;
        e.y1 = y + e.bias;
        e.level = y < 0.001 ? 0.001 : y;
    }

    double level() const { return e.level; }

    // The recursion's state after samples 0 .. frames - 1.
    void storeTo(EnvelopeState& cell, int frames)
    {
        catchUpInputs(frames);
        e.storeTo(cell);
    }

private:
    [[gnu::always_inline]] inline void attack(int i)
    {
        catchUpInputs(i);
        e.sample(s.power[i], s.a1[i], s.a2[i], s.b0[i], s.b1[i]);
        lastAttack = i;
        now = now == terms.sets[0] ? terms.sets[1] : terms.sets[0];
        // The next two samples' terms, as releases, from this history.
        if (i + 1 < BlockScratch::kFrames) {
            const int j = i + 1;
            const double u = s.power[j] + -e.bias;
            now[j] = s.b0[j] * u + s.b1[j] * e.x1 + s.b0[j] * e.x2;
            if (j + 1 < BlockScratch::kFrames) {
                const int k = j + 1;
                now[k] = s.b0[k] * (s.power[k] + e.bias) + s.b1[k] * u + s.b0[k] * e.x1;
            }
        }
    }

    // x1 and x2 as they stand before sample i (the bias still sample i - 1's):
    // left by the last attack, or the inputs of the releases since.
    void catchUpInputs(int i)
    {
        if (lastAttack == i - 1)
            return;
        if (lastAttack == i - 2) {
            e.x2 = e.x1;
        } else {
            e.x2 = s.power[i - 2] + -e.bias;
        }
        e.x1 = s.power[i - 1] + e.bias;
    }

    const BlockScratch& s;
    ReleaseTerms& terms;
    EnvelopeRecursion e;
    double* now;
    int lastAttack = -1;  // the chunk's start state counts as left by an attack before sample 0
};

// tick() of a section held in a SmootherState.
inline void smootherStep(SmootherState& m, double x)
{
    m.bias = -m.bias;
    const double u = x + m.bias;
    const double y = m.b0 * u + m.b1 * m.x1 + m.b2 * m.x2 - m.a1 * m.y1 - m.a2 * m.y2;
    m.x2 = m.x1;
    m.x1 = u;
    m.y2 = m.y1;
    m.y1 = y + m.bias;
    m.last = y;
}

// sin and cos of the angles of one group into `sine` and `cosine`; the
// standard functions take over for any lane sinCosSmall flags or whose angle
// is outside its range.
template <typename V>
inline void sinCosGroup(const double* angle, double* sine, double* cosine)
{
    const V w0 = V::load(angle);
    V s, c;
    const auto doubtful = either(sinCosSmall(w0, s, c), w0 > V::fill(kSinCosLimit));
    s.store(sine);
    c.store(cosine);
    if (anyOf(doubtful)) {
        double flags[V::kWidth];
        select(doubtful, V::fill(1.0), V::fill(0.0)).store(flags);
        for (int lane = 0; lane < V::kWidth; ++lane) {
            if (flags[lane] != 0.0) {
                sine[lane] = std::sin(angle[lane]);
                cosine[lane] = std::cos(angle[lane]);
            }
        }
    }
}

// The cell filter's coefficients for every sample, in three passes whose
// groups do not wait for each other, so that the divisions and polynomials of
// several groups are in flight at once. `alongside` is called once per group
// in each pass, so that a short serial chain can run in the gaps.
template <typename V, typename Alongside>
inline void cellCoefficientsPass(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                                 Alongside&& alongside)
{
    constexpr int W = V::kWidth;
    const V t = V::fill(timeConstant);
    const V inverseT = V::fill(1.0) / t;
    const V rate = V::fill(sampleRate);
    const V inverseRate = V::fill(1.0) / rate;
    // Until the last pass a2 holds the angles, b0 the sines and b1 the cosines.
    for (int at = 0; at < frames; at += W) {
        alongside();
        const V f = cellFrequencyOf(V::load(s.fast + at), V::load(s.slow + at), t, inverseT);
        f.store(s.cellFrequency + at);
        cellAngleOf(f, rate, inverseRate).store(s.a2 + at);
    }
    for (int at = 0; at < frames; at += W) {
        alongside();
        sinCosGroup<V>(s.a2 + at, s.b0 + at, s.b1 + at);
    }
    const QualityDivisor<V> quality(V::fill(q));
    for (int at = 0; at < frames; at += W) {
        alongside();
        V a1, a2, b0, b1;
        cellCoefficientsOf(V::load(s.b0 + at), V::load(s.b1 + at), quality, a1, a2, b0, b1);
        a1.store(s.a1 + at);
        a2.store(s.a2 + at);
        b0.store(s.b0 + at);
        b1.store(s.b1 + at);
    }
}

template <typename V>
inline void cellCoefficientsPass(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q)
{
    cellCoefficientsPass<V>(s, frames, timeConstant, sampleRate, q, [] {});
}

inline void envelopePass(BlockScratch& s, int frames, EnvelopeState& cell)
{
    EnvelopeRecursion e(cell);
    for (int i = 0; i < frames; ++i) {
        e.sample(s.power[i], s.a1[i], s.a2[i], s.b0[i], s.b1[i]);
        s.envelope[i] = e.level;
    }
    e.storeTo(cell);
}

// envelopePass with the release steps' terms worked out ahead.
template <typename V>
inline void envelopePassFromTerms(BlockScratch& s, int frames, EnvelopeState& cell)
{
    ReleaseTerms terms;
    releaseTermsOf<V>(s, frames, cell, terms);
    EnvelopeFromTerms e(s, terms, cell);
    for (int i = 0; i < frames; ++i) {
        e.sample(i);
        s.envelope[i] = e.level();
    }
    e.storeTo(cell, frames);
}

template <typename V, int Step>
inline void gainOutputAndMeterFor(BlockScratch& s, int frames, bool valve, double ceiling, double drive,
                                  SmootherState& meter, bool meterToo)
{
    // The curve first, over groups that do not wait for each other...
    for (int group = 0; group < frames; group += V::kWidth)
        gainCurveOf(Step, sqrt(V::load(s.envelope + group))).store(s.gain + group);
    // ...then the outputs, while the meter's recursion runs through the gains.
    SmootherState m = meter;
    auto eachGroup = [&](auto&& write) __attribute__((always_inline)) {
        for (int group = 0; group < frames; group += V::kWidth) {
            if (meterToo)
                for (int i = group; i < group + V::kWidth && i < frames; ++i)
                    smootherStep(m, s.gain[i]);
            const V g = V::load(s.gain + group);
            write(group, g * V::load(s.left + group), g * V::load(s.right + group));
        }
    };
    const V h = V::fill(drive);
    if (s.steadyGains) {
        // Gains that stand still scale every output alike: one factor for the
        // chunk (in Valve taken into the ceiling), one rounding less than
        // dividing by the drive and applying the output gain sample by sample.
        const double factor = 1.0 / s.steadyDrive * s.steadyOutputGain;
        const V scale = V::fill(factor);
        const V scaledCeiling = V::fill(ceiling * factor);
        eachGroup([&](int group, V oL, V oR) __attribute__((always_inline)) {
            if (valve) {
                valveOf(oL, scaledCeiling, h).store(s.outL + group);
                valveOf(oR, scaledCeiling, h).store(s.outR + group);
            } else {
                (oL * scale).store(s.outL + group);
                (oR * scale).store(s.outR + group);
            }
        });
    } else {
        const V l = V::fill(ceiling);
        eachGroup([&](int group, V oL, V oR) __attribute__((always_inline)) {
            if (valve) {
                oL = valveOf(oL, l, h);
                oR = valveOf(oR, l, h);
            }
            const V inverse = V::fill(1.0) / V::load(s.drive + group);
            const V gainOut = V::load(s.outputGain + group);
            (oL * inverse * gainOut).store(s.outL + group);
            (oR * inverse * gainOut).store(s.outR + group);
        });
    }
    meter = m;
}

template <typename V>
inline void gainOutputAndMeterPass(BlockScratch& s, int frames, int step, bool valve, double ceiling, double drive,
                                   SmootherState& meter, bool meterToo)
{
    switch (step) {
    case 0: gainOutputAndMeterFor<V, 0>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 1: gainOutputAndMeterFor<V, 1>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 2: gainOutputAndMeterFor<V, 2>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 3: gainOutputAndMeterFor<V, 3>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 4: gainOutputAndMeterFor<V, 4>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 5: gainOutputAndMeterFor<V, 5>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    case 6: gainOutputAndMeterFor<V, 6>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    default: gainOutputAndMeterFor<V, -1>(s, frames, valve, ceiling, drive, meter, meterToo); break;
    }
}

}  // namespace
}  // namespace quorval_lanes
