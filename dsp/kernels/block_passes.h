#pragma once

// The block passes' shared pieces: the envelope recursion in registers, its
// release terms made ahead, the meter's steps, and the passes over a chunk
// that the kernel sets run two or four lanes wide. The formulas they evaluate
// are the model's (detector.h, gain_curves.h, valve.h).

#include <cmath>
#include <type_traits>

#include "dsp/kernels/pass_records.h"
#include "dsp/kernels/block_scratch.h"
#include "dsp/model/detector.h"
#include "dsp/model/gain_curves.h"
#include "dsp/kernels/lanes.h"
#include "dsp/kernels/meter_response.h"
#include "dsp/model/section_step.h"
#include "dsp/model/valve.h"

namespace quorval_lanes {
namespace {

// A chunk's input samples as the chain takes them (inputSampleOf) into the
// scratch, V::kWidth frames at a time by `load` (from either sample format),
// the rest one by one.
template <typename V, typename Sample, typename Load>
[[gnu::always_inline]] inline void loadSamplesOf(BlockScratch& s, const Sample* inL, const Sample* inR, int frames,
                                                 Load&& load) {
    int i = 0;
    for (; i + V::kWidth <= frames; i += V::kWidth) {
        inputSampleOf(load(inL + i)).store(s.left + i);
        inputSampleOf(load(inR + i)).store(s.right + i);
    }
    for (; i < frames; ++i) {
        inputSampleOf(Scalar{static_cast<double>(inL[i])}).store(s.left + i);
        inputSampleOf(Scalar{static_cast<double>(inR[i])}).store(s.right + i);
    }
}

// The envelope recursion with its state in locals (so that it lives in
// registers for a whole group): per sample one step of the cell filter on
// release (tick()'s terms, summed in an order that keeps the serial chain
// short), or on attack the ten steps of tick4, tick4, tick, tick (the bias
// flips once per call) taken as one linear map of the history, then the
// floor. C is double or ChainScalar (lanes.h).
template <typename C>
struct EnvelopeRecursionOf {
    C x1, x2, y1, y2, bias, level;

    explicit EnvelopeRecursionOf(const EnvelopeState& e)
        : x1(chainFill<C>(e.x1)), x2(chainFill<C>(e.x2)), y1(chainFill<C>(e.y1)), y2(chainFill<C>(e.y2)),
          bias(chainFill<C>(e.bias)), level(chainFill<C>(e.level)) {}

    void storeTo(EnvelopeState& e) const {
        e = {valueOf(x1), valueOf(x2), valueOf(y1), valueOf(y2), valueOf(bias), valueOf(level)};
    }

    // One step, the stored output (output plus bias) worked out first and
    // the previous output's product taken last: the serial chain from one
    // step to the next is then one product and one difference.
    [[gnu::always_inline]] inline C step(C u, C a1, C a2, C b0, C b1) {
        // b2 equals b0.
        const C stored = (((b0 * u + b1 * x1 + b0 * x2) + bias) - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = u;
        y2 = y1;
        y1 = stored;
        return stored - bias;
    }

    // The ten attack steps at once, with the bias already flipped for the
    // sample. The stored outputs Y (output plus bias) follow
    // Y[k] = g[k] - a1 Y[k-1] - a2 Y[k-2], g[k] being step k's feed-forward
    // terms with its bias, so Y[k] = h[k] y1 - a2 h[k-1] y2 + sum h[k-j] g[j]
    // with h the impulse response of the feedback (h[0] = 1, h[-1] = 0),
    // whose terms come by doubling, h[m+n] = h[m] h[n] - a2 h[m-1] h[n-1].
    // Only the last products wait on the history, so the serial chain takes
    // about one step's time instead of ten; the result differs from the
    // stepped one by roundings alone.
    [[gnu::always_inline]] inline C attack(C power, C a1, C a2, C b0, C b1) {
        const C beta = bias;
        const C u = power + beta, v = power - beta;
        // The inputs run u u u u, v v v v, u, v after x2, x1; the stored
        // outputs carry +beta for the first four and the ninth, -beta else.
        const C b01 = b0 + b1, b010 = b01 + b0;
        const C g1 = b0 * u + b1 * x1 + b0 * x2 + beta;
        const C g2 = b01 * u + b0 * x1 + beta;
        const C g3 = b010 * u + beta;  // g4 too
        const C g5 = b0 * v + (b1 + b0) * u - beta;
        const C g6 = b01 * v + b0 * u - beta;
        const C g7 = b010 * v - beta;  // g8 too
        const C g9 = b0 * u + (b1 + b0) * v + beta;
        const C g10 = (b0 + b0) * v + b1 * u - beta;
        const C h1 = -a1;
        const C h2 = a1 * a1 - a2;
        const C h3 = h1 * (h2 - a2);
        const C h4 = h2 * h2 - a2 * (h1 * h1);
        const C h5 = h2 * (h3 - a2 * h1);
        const C h6 = h3 * h3 - a2 * (h2 * h2);
        const C h7 = h3 * (h4 - a2 * h2);
        const C h8 = h4 * h4 - a2 * (h3 * h3);
        const C h9 = h4 * (h5 - a2 * h3);
        const C h10 = h5 * h5 - a2 * (h4 * h4);
        const C forcedNine = ((h8 * g1 + h7 * g2) + (h6 + h5) * g3) + ((h4 * g5 + h3 * g6) + (h2 + h1) * g7) + g9;
        const C forcedTen =
            ((h9 * g1 + h8 * g2) + (h7 + h6) * g3) + ((h5 * g5 + h4 * g6) + (h3 + h2) * g7) + (h1 * g9 + g10);
        const C nine = (h9 * y1 - a2 * h8 * y2) + forcedNine;
        const C ten = (h10 * y1 - a2 * h9 * y2) + forcedTen;
        x2 = u;
        x1 = v;
        y2 = nine;
        y1 = ten;
        bias = -beta;
        return ten + beta;
    }

    [[gnu::always_inline]] inline void sample(C power, C a1, C a2, C b0, C b1) {
        C y;
        bias = -bias;
        if (power > level) {
            y = attack(power, a1, a2, b0, b1);
        } else {
            y = step(power + bias, a1, a2, b0, b1);
        }
        level = atLeast(y, chainFill<C>(kEnvelopeFloor));
    }

    // Sample i of a chunk's scratch.
    [[gnu::always_inline]] inline void sampleOf(const BlockScratch& s, int i) {
        sample(chainLoad<C>(s.power + i), chainLoad<C>(s.a1 + i), chainLoad<C>(s.a2 + i), chainLoad<C>(s.b0 + i),
               chainLoad<C>(s.b1 + i));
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
inline void releaseTermsOf(const BlockScratch& s, int frames, const EnvelopeState& cell, ReleaseTerms& t) {
    static_assert(V::kWidth % 2 == 0, "the groups start on samples with the bias of sample 0");
    // Samples 0 and 1 from the history the chunk starts with.
    const double first = -cell.bias;  // the bias at sample 0
    const double u0 = s.power[0] + first;
    t.sets[0][0] = t.sets[1][0] = s.b0[0] * u0 + s.b1[0] * cell.x1 + s.b0[0] * cell.x2;
    const double u1 = s.power[1] + -first;
    t.sets[0][1] = t.sets[1][1] = s.b0[1] * u1 + s.b1[1] * u0 + s.b0[1] * cell.x1;
    // The rest from the samples before, the bias alternating.
    auto termsOf =
        [](auto power, auto power1, auto power2, auto b0, auto b1, auto bias) __attribute__((always_inline)) {
        return b0 * (power + bias) + b1 * (power1 - bias) + b0 * (power2 + bias);
    };
    // One by one up to the first whole group, which then starts on an even
    // sample and ends within the chunk.
    for (int i = 2; i < V::kWidth; ++i) {
        const Scalar bias{i % 2 == 0 ? first : -first};
        const Scalar p{s.power[i]}, p1{s.power[i - 1]}, p2{s.power[i - 2]}, b0{s.b0[i]}, b1{s.b1[i]};
        termsOf(p, p1, p2, b0, b1, bias).store(t.sets[0] + i);
        termsOf(p, p1, p2, b0, b1, -bias).store(t.sets[1] + i);
    }
    double pattern[V::kWidth];
    for (int lane = 0; lane < V::kWidth; ++lane)
        pattern[lane] = lane % 2 == 0 ? first : -first;
    const V bias = V::load(pattern);
    for (int at = V::kWidth; at < frames; at += V::kWidth) {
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
// EnvelopeRecursionOf.
struct EnvelopeFromTerms {
    EnvelopeFromTerms(const BlockScratch& s_, ReleaseTerms& t, const EnvelopeState& cell)
        : s(s_), terms(t), e(cell), now(t.sets[0]) {}

    [[gnu::always_inline]] inline void sample(int i) {
        const double power = s.power[i];
        if (power > e.level) [[unlikely]] {
            attack(i);
            return;
        }
        e.bias = -e.bias;
        const double stored = ((now[i] + e.bias) - s.a2[i] * e.y2) - s.a1[i] * e.y1;
        e.y2 = e.y1;
        e.y1 = stored;
        const double y = stored - e.bias;
        e.level = y < kEnvelopeFloor ? kEnvelopeFloor : y;
    }

    double level() const { return e.level; }

    // The recursion's state after samples 0 .. frames - 1.
    void storeTo(EnvelopeState& cell, int frames) {
        catchUpInputs(frames);
        e.storeTo(cell);
    }

private:
    [[gnu::always_inline]] inline void attack(int i) {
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
    void catchUpInputs(int i) {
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
    // Plain doubles: held as ChainScalar, this chain went through memory.
    EnvelopeRecursionOf<double> e;
    double* now;
    int lastAttack = -1;  // the chunk's start state counts as left by an attack before sample 0
};

// The envelope recursion stepping through a chunk, each step whole: what
// EnvelopeFromTerms does, without the terms made ahead.
struct EnvelopeStepByStep {
    EnvelopeStepByStep(const BlockScratch& s_, const EnvelopeState& cell) : s(s_), e(cell) {}

    [[gnu::always_inline]] inline void sample(int i) { e.sampleOf(s, i); }
    ChainScalar level() const { return e.level; }
    void storeTo(EnvelopeState& cell, int) const { e.storeTo(cell); }

private:
    const BlockScratch& s;
    EnvelopeRecursionOf<ChainScalar> e;
};

// Room for a chunk's meter terms. Kept out of MeterRun: in an object that
// holds an array, GCC left the chain's state in memory, and each step waited
// on a store.
struct MeterTerms {
    alignas(64) double at[BlockScratch::kFrames];
};

// The meter's steps through a run of gains from the first sample of a
// chunk, with each step's feed-forward terms, b0 * u + b1 * x1 + b2 * x2 (u
// the gain with its bias), worked out ahead group by group in lanes: the
// serial chain keeps the two feedback products alone, and few registers. The
// same operations in the same order as the section's tick() (section_step.h).
template <typename V>
struct MeterRun {
    static constexpr int W = V::kWidth;
    static_assert(W % 2 == 0, "the groups start on samples with the bias of sample 0");
    const double* gain;
    int frames;
    SmootherState m;
    double first;  // the bias at sample 0
    int made = 0, stepped = 0;
    double* terms;
    // The chain's state in vector registers: held as doubles, GCC copied
    // them with vmovsd merges, each a cycle more on the chain.
    ChainScalar y1, y2, bias, last, a1, a2;

    MeterRun(const double* gains, int n, const SmootherState& meter, MeterTerms& room)
        : gain(gains), frames(n), m(meter), first(-meter.bias), terms(room.at), y1(ChainScalar::fill(meter.y1)),
          y2(ChainScalar::fill(meter.y2)), bias(ChainScalar::fill(meter.bias)), last(ChainScalar::fill(meter.last)),
          a1(ChainScalar::fill(meter.a1)), a2(ChainScalar::fill(meter.a2)) {}

    // The terms of every group that starts before `end`.
    [[gnu::always_inline]] inline void makeUpTo(int end) {
        for (; made < end && made < frames; made += W) {
            if (made == 0) {
                makeFirstGroup();
                continue;
            }
            double pattern[W];
            for (int lane = 0; lane < W; ++lane)
                pattern[lane] = lane % 2 == 0 ? first : -first;
            const V bias = V::load(pattern);
            const V u = V::load(gain + made) + bias, u1 = V::load(gain + made - 1) + -bias;
            const V u2 = V::load(gain + made - 2) + bias;
            (V::fill(m.b0) * u + V::fill(m.b1) * u1 + V::fill(m.b2) * u2).store(terms + made);
        }
    }

    [[gnu::always_inline]] inline void step() {
        if (stepped >= frames)
            return;
        bias = -bias;
        const ChainScalar y = ChainScalar::load(terms + stepped++) - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y + bias;
        last = y;
    }

    void finish(SmootherState& meter) {
        makeUpTo(frames);
        while (stepped < frames)
            step();
        m.y1 = valueOf(y1), m.y2 = valueOf(y2), m.bias = valueOf(bias), m.last = valueOf(last);
        // The inputs of the last two steps, as tick() leaves them.
        if (frames >= 2) {
            m.x1 = gain[frames - 1] + m.bias;
            m.x2 = gain[frames - 2] + -m.bias;
        } else if (frames == 1) {
            m.x2 = m.x1;
            m.x1 = gain[0] + m.bias;
        }
        meter = m;
    }

private:
    void makeFirstGroup() {
        double x1 = m.x1, x2 = m.x2, bias = first;
        for (int i = 0; i < W && i < frames; ++i, bias = -bias) {
            const double u = gain[i] + bias;
            terms[i] = m.b0 * u + m.b1 * x1 + m.b2 * x2;
            x2 = x1;
            x1 = u;
        }
    }
};

// The meter's output at the last of `frames` gains from the first sample of
// a chunk, from the history in `m`, without stepping it: the gains weighed by
// the section's response, and the bias and history by theirs
// (MeterResponse). It comes within a few 1e-13 of the stepped value (the
// history it starts from is exact, and a chunk is short); the history itself
// is stepped later, exactly, by MeterRun.
template <typename V>
inline double meterLastOutputOf(const double* gains, int frames, const SmootherState& m, const MeterResponse& r) {
    constexpr int W = V::kWidth;
    // Gain i counts with h[frames - 1 - i].
    const double* weight = r.wholeLastFirst + MeterResponse::kSteps - (frames - 1);
    V even = V::fill(0.0), odd = V::fill(0.0);
    int i = 0;
    for (; i + 2 * W <= frames; i += 2 * W) {
        even = mulAdd(V::load(gains + i), V::load(weight + i), even);
        odd = mulAdd(V::load(gains + i + W), V::load(weight + i + W), odd);
    }
    double lanes[W];
    (even + odd).store(lanes);
    double sum = 0.0;
    for (int lane = 0; lane < W; ++lane)
        sum += lanes[lane];
    for (; i < frames; ++i)
        sum += gains[i] * weight[i];
    const double first = -m.bias;  // the bias at the first step
    const double stored = sum + first * r.alternating[frames] + m.x1 * r.fromX1[frames] + m.x2 * r.fromX2[frames] +
                          m.y1 * r.fromY1[frames] + m.y2 * r.fromY2[frames];
    // The stored output carries the last step's bias; the output does not.
    return stored - ((frames - 1) % 2 == 0 ? first : -first);
}

// The lanes the meter's terms are made in: at most four. Each step reads its
// term back right after the group's store, and a 512-bit store hands its
// lanes on to such single loads far more slowly than a 256-bit one.
template <typename V>
struct MeterLanesFor {
    using type = V;
};
#if defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__FMA__)
template <>
struct MeterLanesFor<Avx512> {
    using type = Avx2;
};
#endif
template <typename V>
using MeterLanesOf = typename MeterLanesFor<V>::type;

// sin and cos of the angles of one group into `sine` and `cosine`.
template <typename V>
inline void sinCosGroup(const double* angle, double* sine, double* cosine) {
    V s, c;
    sinCosOf(V::load(angle), s, c);
    s.store(sine);
    c.store(cosine);
}

// The cell filter's coefficients for every sample, in three passes whose
// groups do not wait for each other, so that the divisions and polynomials of
// several groups are in flight at once. `alongside` is called once per group
// in each pass, so that a short serial chain can run in the gaps.
template <typename V, typename Alongside>
inline void cellCoefficientsPass(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                                 Alongside&& alongside) {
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
inline void cellCoefficientsPass(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q) {
    cellCoefficientsPass<V>(s, frames, timeConstant, sampleRate, q, [] {});
}

inline void envelopePass(BlockScratch& s, int frames, EnvelopeState& cell) {
    EnvelopeRecursionOf<double> e(cell);
    for (int i = 0; i < frames; ++i) {
        e.sampleOf(s, i);
        s.envelope[i] = e.level;
    }
    e.storeTo(cell);
}

// The gains of one group of lanes from the envelope, by the curve of Ratio step Step.
template <typename V, int Step>
[[gnu::always_inline]] inline void gainCurveGroup(BlockScratch& s, int group) {
    gainCurveOfEnvelope(Step, V::load(s.envelope + group)).store(s.gain + group);
}

// The gains of a chunk by the curve of Ratio step Step. Steps 2 to 5 take
// their roots first, in a pass of their own, so that no group's curve
// waits on its root: those curves are bound by the length of each group's
// chain; the other steps' chains are short, and for step 6 the separate
// pass cost more than it saved.
template <typename V, int Step>
inline void gainCurvePass(BlockScratch& s, int frames) {
    if constexpr (Step >= 2 && Step <= 5) {
        for (int group = 0; group < frames; group += V::kWidth)
            sqrt(V::load(s.envelope + group)).store(s.gain + group);
        for (int group = 0; group < frames; group += V::kWidth)
            gainCurveOf(Step, V::load(s.gain + group), V::load(s.envelope + group)).store(s.gain + group);
        return;
    }
    for (int group = 0; group < frames; group += V::kWidth)
        gainCurveGroup<V, Step>(s, group);
}

// Gains that stand still scale every output alike: one factor for the
// chunk (in Valve taken into the ceiling), one rounding less than dividing
// by the drive and applying the output gain sample by sample.
inline double steadyFactorOf(const BlockScratch& s) { return 1.0 / s.steadyDrive * s.steadyOutputGain; }

// The outputs from the gains, while the meter's recursion (with `meterToo`)
// runs through them.
template <typename V>
inline void outputsAndMeter(BlockScratch& s, int frames, bool valve, double ceiling, double drive, SmootherState& meter,
                            bool meterToo) {
    MeterTerms room;
    MeterRun<MeterLanesOf<V>> run(s.gain, meterToo ? frames : 0, meter, room);
    run.makeUpTo(frames);
    auto eachGroup = [&](auto&& write) __attribute__((always_inline)) {
        for (int group = 0; group < frames; group += V::kWidth) {
            for (int i = 0; i < V::kWidth; ++i)
                run.step();
            const V g = V::load(s.gain + group);
            write(group, g * V::load(s.left + group), g * V::load(s.right + group));
        }
    };
    const V h = V::fill(drive);
    if (s.steadyGains) {
        const double factor = steadyFactorOf(s);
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
    if (meterToo)
        run.finish(meter);
}

// f(std::integral_constant<int, step>) for Ratio steps 0..6, so that each
// step's curve is compiled on its own; -1 (no curve) for any other step.
template <typename F>
inline void withRatioStep(int step, F&& f) {
    switch (step) {
        case 0: f(std::integral_constant<int, 0>{}); break;
        case 1: f(std::integral_constant<int, 1>{}); break;
        case 2: f(std::integral_constant<int, 2>{}); break;
        case 3: f(std::integral_constant<int, 3>{}); break;
        case 4: f(std::integral_constant<int, 4>{}); break;
        case 5: f(std::integral_constant<int, 5>{}); break;
        case 6: f(std::integral_constant<int, 6>{}); break;
        default: f(std::integral_constant<int, -1>{}); break;
    }
}

// The gains of the curve over groups that do not wait for each other and
// the meter's recursion through them one group behind, so that the curve's
// wide work (and the outputs') fills the gaps of the meter's chain.
// Where the gains stood still (without the Valve) the outputs of each group
// are made there too, and it returns true.
template <typename V, int Step>
inline bool gainCurveAndMeter(BlockScratch& s, int frames, SmootherState& meter) {
    MeterTerms room;
    MeterRun<MeterLanesOf<V>> run(s.gain, frames, meter, room);
    const bool outputsToo = s.steadyGains;
    const V scale = V::fill(steadyFactorOf(s));
    for (int group = 0; group < frames; group += V::kWidth) {
        gainCurveGroup<V, Step>(s, group);
        if (outputsToo) {
            const V g = V::load(s.gain + group);
            (g * V::load(s.left + group) * scale).store(s.outL + group);
            (g * V::load(s.right + group) * scale).store(s.outR + group);
        }
        // The group before, whose gains (and the two before them) are ready.
        run.makeUpTo(group);
        for (int i = 0; group > 0 && i < V::kWidth; ++i)
            run.step();
    }
    run.finish(meter);
    return outputsToo;
}

// The curve, the outputs and (with `meterToo`) the meter. The meter's chain
// hides the heavier wide work: the Valve's outputs, or else the curve.
template <typename V>
inline void gainOutputAndMeterPass(BlockScratch& s, int frames, int step, bool valve, double ceiling, double drive,
                                   SmootherState& meter, bool meterToo) {
    const bool meterWithCurve = meterToo && !valve;
    bool outputsDone = false;
    withRatioStep(step, [&](auto Step) {
        if (meterWithCurve) {
            outputsDone = gainCurveAndMeter<V, Step.value>(s, frames, meter);
            return;
        }
        gainCurvePass<V, Step.value>(s, frames);
    });
    if (!outputsDone)
        outputsAndMeter<V>(s, frames, valve, ceiling, drive, meter, meterToo && !meterWithCurve);
}

}  // namespace
}  // namespace quorval_lanes
