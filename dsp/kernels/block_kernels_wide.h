#pragma once

// The four-lane passes of the pipelined kernel sets, written once and built
// twice: for AVX2 with FMA (block_kernels_avx2.cpp), and with the passes
// that have no serial chain eight lanes wide (block_kernels_avx512_512bit.cpp,
// which defines QUORVAL_WIDE_LANES_512 and builds with AVX-512F/VL/DQ). The
// recursions are four lanes wide in both. The including file adds the
// schedule (pipelined_schedule.h) and names the set. The compiler never
// fuses an expression of its own (that would round differently); fused
// multiply-adds are written out: in the exact quotients of lanes.h, and in
// mulAdd for the gain curves and the Valve.

#include <algorithm>
#include <type_traits>

#include <immintrin.h>

#include "dsp/kernels/block_passes.h"
#include "dsp/kernels/pass_records.h"
#include "dsp/model/noise.h"

namespace {

// The lanes of the passes without a serial chain (cell coefficients, release
// terms, gain curves, outputs): eight where the including file asks for
// 512-bit vectors, four otherwise.
#if defined(QUORVAL_WIDE_LANES_512)
using PassLanes = quorval_lanes::Avx512;
#else
using PassLanes = quorval_lanes::Avx2;
#endif

// The envelope's chain through a chunk. The 512-bit set steps it whole, its
// state in ChainScalar: on the processors that run it the step's products
// cost the chain nothing, and making the terms ahead (with their bookkeeping
// at each attack) costs more than it saves. The others take the release
// steps' terms made ahead: ReleaseTerms comes first among the bases, so it
// stands when madeFor() fills it.
#if defined(QUORVAL_WIDE_LANES_512)
struct ChunkEnvelope : quorval_lanes::EnvelopeStepByStep {
    ChunkEnvelope(const BlockScratch& s, int, const EnvelopeState& cell) : EnvelopeStepByStep(s, cell) {}
};
#else
struct ChunkEnvelope : private quorval_lanes::ReleaseTerms, public quorval_lanes::EnvelopeFromTerms {
    ChunkEnvelope(const BlockScratch& s, int frames, const EnvelopeState& cell)
        : EnvelopeFromTerms(s, madeFor(s, frames, cell), cell) {}

private:
    quorval_lanes::ReleaseTerms& madeFor(const BlockScratch& s, int frames, const EnvelopeState& cell) {
        quorval_lanes::releaseTermsOf<PassLanes>(s, frames, cell, *this);
        return *this;
    }
};
#endif

// The four sections of InputState in the four lanes; tick() is CBiquad's, lane by lane.
struct FourSections {
    __m256d b0, b1, b2, a1, a2, x1, x2, y1, y2, bias;

    explicit FourSections(const InputState& st)
        : b0(_mm256_loadu_pd(st.b0)), b1(_mm256_loadu_pd(st.b1)), b2(_mm256_loadu_pd(st.b2)),
          a1(_mm256_loadu_pd(st.a1)), a2(_mm256_loadu_pd(st.a2)), x1(_mm256_loadu_pd(st.x1)),
          x2(_mm256_loadu_pd(st.x2)), y1(_mm256_loadu_pd(st.y1)), y2(_mm256_loadu_pd(st.y2)),
          bias(_mm256_loadu_pd(st.bias)) {}

    // Steps the lanes set in `active` only (all of them outside the edges of a chunk).
    template <bool AllLanes>
    __m256d tick(__m256d x, __m256d active) {
        const __m256d flipped = _mm256_xor_pd(bias, _mm256_set1_pd(-0.0));
        const __m256d u = _mm256_add_pd(x, flipped);
        using quorval_lanes::Avx2;
        const __m256d y =
            quorval_lanes::sectionOutput<Avx2>({b0}, {b1}, {b2}, {a1}, {a2}, {u}, {x1}, {x2}, {y1}, {y2}).v;
        const __m256d stored = _mm256_add_pd(y, flipped);
        if (AllLanes) {
            x2 = x1, x1 = u, y2 = y1, y1 = stored, bias = flipped;
        } else {
            x2 = _mm256_blendv_pd(x2, x1, active);
            x1 = _mm256_blendv_pd(x1, u, active);
            y2 = _mm256_blendv_pd(y2, y1, active);
            y1 = _mm256_blendv_pd(y1, stored, active);
            bias = _mm256_blendv_pd(bias, flipped, active);
        }
        return y;
    }

    void storeTo(InputState& st) const {
        _mm256_storeu_pd(st.x1, x1);
        _mm256_storeu_pd(st.x2, x2);
        _mm256_storeu_pd(st.y1, y1);
        _mm256_storeu_pd(st.y2, y2);
        _mm256_storeu_pd(st.bias, bias);
    }
};

// The noise generators eight steps at a time. Each generator is a shift
// register over two bits: its state is a 32-bit window onto a bit sequence
// (most significant bit first) that moves on by kShift bits per step, and
// each new bit is the xor of the bits kShift + kNearTap and kShift + kFarTap
// before it. Squared three times, that rule reaches eight times as far: the
// window eight steps on is the xor of two windows that lie wholly in states
// already made, at offsets fixed per generator. So eight states come from
// older ones with a few shifts, in eight lanes, with no chain from one step
// to the next; the first kWarmUpSteps states (the older ones the rule reaches
// back to) are stepped one by one as nextNoise() steps them.
template <int kShift, int kNearTap, int kFarTap>
struct NoiseJump {
    // The window at bit offset -8 * tap from state i + 8 is the window of
    // state i - back, `offset` bits on.
    static constexpr int backNear = (8 * kNearTap + kShift - 1) / kShift;
    static constexpr int offsetNear = backNear * kShift - 8 * kNearTap;
    static constexpr int backFar = (8 * kFarTap + kShift - 1) / kShift;
    static constexpr int offsetFar = backFar * kShift - 8 * kFarTap;
    static_assert(offsetNear > 0 && offsetNear < kShift && offsetFar > 0 && offsetFar < kShift);

    // The window `offset` bits on from state q: the rest of q's bits, then
    // the first `offset` new bits of state q + 1, which are its bits
    // kShift - offset .. kShift - 1 counted from the lowest.
    template <int offset>
    [[gnu::always_inline]] static inline __m256i windowOf(const std::uint32_t* q) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        const __m256i firstNewBits =
            _mm256_and_si256(_mm256_srli_epi32(after, kShift - offset), _mm256_set1_epi32((1 << offset) - 1));
        return _mm256_or_si256(_mm256_slli_epi32(at, offset), firstNewBits);
    }

    // States i + 8 .. i + 15 from the states before them.
    [[gnu::always_inline]] static inline void eightOn(std::uint32_t* states, std::ptrdiff_t i) {
        const __m256i next =
            _mm256_xor_si256(windowOf<offsetNear>(states + i - backNear), windowOf<offsetFar>(states + i - backFar));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i + 8), next);
    }
};

// nextNoise()'s three generators: ((s >> (kFarTap - kNearTap)) ^ s) >>
// kNearTap, masked to kShift bits, is the new bits; s << kShift the old ones
// moved on.
using FirstNoise = NoiseJump<13, 6, 15>;
using SecondNoise = NoiseJump<20, 7, 9>;
using ThirdNoise = NoiseJump<17, 8, 14>;
// The first group of eight after the single steps reaches back to state
// kWarmUpSteps + 1 - 8 - back, which must be the start (0) or later.
constexpr int kWarmUpSteps = std::max({FirstNoise::backFar, SecondNoise::backFar, ThirdNoise::backFar,
                                       FirstNoise::backNear, SecondNoise::backNear, ThirdNoise::backNear}) +
                             7;

// Room for each generator's states: the start, a chunk's values and a last
// group of eight.
constexpr int kNoiseStates = 1 + 2 * BlockScratch::kFrames + 8;

// `values` noise values (two per sample, the first left) as the +-1e-10
// dither each sample receives, made in small pieces (eightMore, fourToDither)
// that a pass can place in the gaps of its own serial work; finish() makes
// whatever is left and moves the generators on past the values.
class NoiseMaker {
public:
    NoiseMaker(const std::uint32_t (&state)[3], int values_, double* dither_) : values(values_), dither(dither_) {
        std::uint32_t generators[3] = {state[0], state[1], state[2]};
        const std::ptrdiff_t stepped = std::min(values, static_cast<std::ptrdiff_t>(kWarmUpSteps));
        for (std::ptrdiff_t i = 0; i <= stepped; ++i) {
            if (i > 0)
                quorval_model::nextNoise(generators);
            for (int generator = 0; generator < 3; ++generator)
                states[generator][i] = generators[generator];
        }
        made = stepped;
    }

    // The states of the next eight steps, if any are still wanted.
    [[gnu::always_inline]] inline void eightMore() {
        // Read once: the vector stores may alias anything.
        const std::ptrdiff_t before = made;
        if (before >= values)
            return;
        made = before + 8;
        FirstNoise::eightOn(states[0], before - 7);
        SecondNoise::eightOn(states[1], before - 7);
        ThirdNoise::eightOn(states[2], before - 7);
    }

    // The next four values as dither, if their states are made. Value v is
    // the xor of the states after step v + 1. Unsigned to double exactly:
    // flip the top bit, convert as signed, add 2^31.
    [[gnu::always_inline]] inline void fourToDither() {
        const std::ptrdiff_t v = converted;
        if (v >= values || v + 4 > made)
            return;
        converted = v + 4;
        auto load = [&](int generator) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(states[generator] + v + 1));
        };
        const __m128i four = _mm_xor_si128(_mm_xor_si128(load(0), load(1)), load(2));
#if defined(__AVX512VL__)
        const __m256d value = _mm256_cvtepu32_pd(four);
#else
        const __m128i n = _mm_xor_si128(four, _mm_set1_epi32(INT32_MIN));
        const __m256d value = _mm256_add_pd(_mm256_cvtepi32_pd(n), _mm256_set1_pd(2147483648.0));
#endif
        quorval_model::ditherOf(quorval_lanes::Avx2{value}).store(dither + v);
    }

    // Eight more states and the eight values they end as dither.
    [[gnu::always_inline]] inline void eightMoreAsDither() {
        eightMore();
        fourToDither();
        fourToDither();
    }

    // The rest of the values; the generators' states after the last one.
    // Values past `values` in the last group of four are computed from
    // zeroed states and never used.
    void finish(std::uint32_t (&state)[3]) {
        while (made < values)
            eightMore();
        for (int generator = 0; generator < 3; ++generator) {
            state[generator] = states[generator][values];
            for (std::ptrdiff_t i = values + 1; i <= values + 3; ++i)
                states[generator][i] = 0;
        }
        made = values + 3;
        while (converted < values)
            fourToDither();
    }

private:
    // Each generator's states, the start first.
    alignas(32) std::uint32_t states[3][kNoiseStates];
    std::ptrdiff_t values;
    double* dither;
    std::ptrdiff_t made = 0;  // states 0 .. made of each generator are made
    std::ptrdiff_t converted = 0;
};

void noisePass(double* dither, int values, std::uint32_t (&state)[3]) {
    NoiseMaker noise(state, values, dither);
    noise.finish(state);
}

// The followers (lanes 2 and 3 of FourSections) run kFollowerLag samples
// behind the high-passes (lanes 0 and 1), whose power they take. The lanes
// share one register, so the path from the high-passes' output to the
// followers' input, several times longer than one step of the recursion,
// must span enough samples not to slow the recursion down.
constexpr int kFollowerLag = 4;

// Frame i pre-gained with its noise (in `dither`), stored back into left and right.
[[gnu::always_inline]] inline __m128d preGainFrame(BlockScratch& s, const double* dither, int i, __m128d drive) {
    const __m128d in = _mm_setr_pd(s.left[i], s.right[i]);
    const __m128d preGained = _mm_add_pd(_mm_mul_pd(in, drive), _mm_loadu_pd(dither + 2 * i));
    _mm_storel_pd(s.left + i, preGained);
    _mm_storeh_pd(s.right + i, preGained);
    return preGained;
}

// The detector power of frame i from the high-passes' outputs (lanes 0, 1 of h).
[[gnu::always_inline]] inline void storePower(BlockScratch& s, int i, __m256d h) {
    const __m128d hs = _mm256_castpd256_pd128(h);
    const __m128d squares = _mm_mul_pd(hs, hs);
    // Kept in vector registers: taken out as doubles, the sum went through the stack.
    // powerOf, with the squares taken side by side.
    const __m128d sum = _mm_add_sd(_mm_unpackhi_pd(squares, squares), squares);
    _mm_store_sd(s.power + i, _mm_mul_sd(sum, _mm_set_sd(quorval_model::kPowerScale)));
}

// The followers' outputs (lanes 2, 3 of h) of round i, for frame i - kFollowerLag.
[[gnu::always_inline]] inline void storeFollowers(BlockScratch& s, int i, __m256d h) {
    const __m128d followed = _mm256_extractf128_pd(h, 1);
    _mm_storel_pd(s.fast + i - kFollowerLag, followed);
    _mm_storeh_pd(s.slow + i - kFollowerLag, followed);
}

// inputPass, calling `alongside` once per round, after its own steps, so
// that other serial work can share the loop. With Steady the gains stand
// still (gainsStandStill): no glide, and drive and outputGain stay unfilled.
template <bool Steady, typename Alongside>
void rounds(BlockScratch& s, int frames, InputState& st, Alongside&& alongside) {
    const __m128d targets = _mm_loadu_pd(st.targets);
    __m128d gains = _mm_loadu_pd(st.gains);
    double gainBias = st.gainBias;
    const __m128d steadyDrive = _mm_set1_pd(st.gains[1]);
    const double* dither = st.dither != nullptr ? st.dither : s.noise;
    FourSections sections(st);
    constexpr int kLag = kFollowerLag;
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d highPassesOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(-1, -1, 0, 0));
    const __m256d followersOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, -1, -1));

    auto round = [&](int i, auto allLanes, __m256d active) __attribute__((always_inline)) {
        __m128d preGained = _mm_setzero_pd();
        if (i < frames) {
            __m128d smoothed = steadyDrive;
            if constexpr (!Steady) {
                gainBias = -gainBias;
                using quorval_lanes::Sse2;
                gains = quorval_lanes::glideOf(Sse2{gains}, Sse2{targets}, Sse2::fill(gainBias)).v;
                smoothed = _mm_unpackhi_pd(gains, gains);
                _mm_storel_pd(s.outputGain + i, gains);
                _mm_storel_pd(s.drive + i, smoothed);
            }
            preGained = preGainFrame(s, dither, i, smoothed);
        }
        const double laggedPower = i >= kLag ? s.power[i - kLag] : 0.0;
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(preGained), _mm_set1_pd(laggedPower), 1);
        const __m256d h = sections.tick<decltype(allLanes)::value>(x, active);
        if (i < frames)
            storePower(s, i, h);
        if (i >= kLag)
            storeFollowers(s, i, h);
        alongside();
    };
    using Masked = std::false_type;
    using Unmasked = std::true_type;
    // High-passes alone for the first kLag rounds, followers alone for the last.
    for (int i = 0; i < frames && i < kLag; ++i)
        round(i, Masked{}, highPassesOnly);
    for (int i = kLag; i < frames; ++i)
        round(i, Unmasked{}, all);
    for (int i = frames > kLag ? frames : kLag; i < frames + kLag; ++i)
        round(i, Masked{}, followersOnly);

    if constexpr (!Steady) {
        _mm_storeu_pd(st.gains, gains);
        st.gainBias = gainBias;
    }
    sections.storeTo(st);
}

template <typename Alongside>
void inputRounds(BlockScratch& s, int frames, InputState& st, Alongside&& alongside) {
    if (!st.noiseReady)
        noisePass(s.noise, 2 * frames, st.noise);
    s.steadyGains = false;
    if (gainsStandStill(st)) {
        rounds<true>(s, frames, st, alongside);
        recordSteadyGains(s, st, frames);
    } else {
        rounds<false>(s, frames, st, alongside);
    }
}

void inputPass(BlockScratch& s, int frames, InputState& st) {
    inputRounds(s, frames, st, [] {});
}

// The input pass with, in the gaps of its chain, the meter's steps through
// `meterFrames` gains the block before left pending.
void inputWithMeter(BlockScratch& s, int frames, InputState& st, const double* gains, int meterFrames,
                    SmootherState& meter) {
    quorval_lanes::MeterTerms room;
    quorval_lanes::MeterRun<quorval_lanes::MeterLanesOf<PassLanes>> run(gains, meterFrames, meter, room);
    run.makeUpTo(meterFrames);
    inputRounds(s, frames, st, [&] { run.step(); });
    run.finish(meter);
}

// inputWithEnvelope for two whole chunks whose gains stand still, written out
// with every recursion's state in locals (no closure), so that the compiler
// keeps both chains in registers and the processor runs them side by side.
// The same steps in the same order as rounds<true> and envelopePassFromTerms.
template <int n>
void steadyInputWithEnvelope(BlockScratch& next, InputState& st, BlockScratch& current, EnvelopeState& cell) {
    constexpr int kLag = kFollowerLag;
    if (!st.noiseReady)
        noisePass(next.noise, 2 * n, st.noise);
    const __m128d drive = _mm_set1_pd(st.gains[1]);
    const __m256d highPassesOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(-1, -1, 0, 0));
    const __m256d followersOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, -1, -1));
    FourSections sections(st);
    ChunkEnvelope e(current, n, cell);

    auto envelopeSample = [&](int i) __attribute__((always_inline)) {
        e.sample(i);
        quorval_lanes::chainStore(e.level(), current.envelope + i);
    };

    // Each input round before the envelope's sample: the order that measured
    // fastest.
    for (int i = 0; i < kLag; ++i) {
        const __m256d x =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(preGainFrame(next, next.noise, i, drive)), _mm_setzero_pd(), 1);
        storePower(next, i, sections.tick<false>(x, highPassesOnly));
        envelopeSample(i);
    }
    for (int i = kLag; i < n; ++i) {
        const __m128d lagged = _mm_set1_pd(next.power[i - kLag]);
        const __m256d x =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(preGainFrame(next, next.noise, i, drive)), lagged, 1);
        const __m256d h = sections.tick<true>(x, highPassesOnly);
        storePower(next, i, h);
        storeFollowers(next, i, h);
        envelopeSample(i);
    }
    for (int i = n; i < n + kLag; ++i) {
        const __m128d lagged = _mm_set1_pd(next.power[i - kLag]);
        const __m256d x = _mm256_insertf128_pd(_mm256_setzero_pd(), lagged, 1);
        storeFollowers(next, i, sections.tick<false>(x, followersOnly));
    }
    sections.storeTo(st);
    e.storeTo(cell, n);
    recordSteadyGains(next, st, n);
}

void inputWithEnvelope(BlockScratch& next, int nextFrames, InputState& st, BlockScratch& current, int frames,
                       EnvelopeState& cell) {
    if (nextFrames == frames && gainsStandStill(st)) {
        if (frames == BlockScratch::kFrames) {
            steadyInputWithEnvelope<BlockScratch::kFrames>(next, st, current, cell);
            return;
        }
        if (frames == BlockScratch::kDoubleEntryFrames) {
            steadyInputWithEnvelope<BlockScratch::kDoubleEntryFrames>(next, st, current, cell);
            return;
        }
    }
    ChunkEnvelope e(current, frames, cell);
    int i = 0;
    auto envelopeSample = [&]() __attribute__((always_inline)) {
        if (i < frames) {
            e.sample(i);
            quorval_lanes::chainStore(e.level(), current.envelope + i);
            ++i;
        }
    };
    inputRounds(next, nextFrames, st, envelopeSample);
    while (i < frames)
        envelopeSample();
    e.storeTo(cell, frames);
}

// The cell coefficients with, in their gaps, the meter's steps through the
// previous chunk's gains and the pieces of the next chunk's noise.
void cellCoefficientsWithNoise(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                               BlockScratch& next, int nextFrames, std::uint32_t (&state)[3],
                               const BlockScratch& previous, int meterFrames, SmootherState& meter) {
    quorval_lanes::MeterTerms room;
    quorval_lanes::MeterRun<quorval_lanes::MeterLanesOf<PassLanes>> run(previous.gain, meterFrames, meter, room);
    run.makeUpTo(meterFrames);
    NoiseMaker noise(state, 2 * std::max(nextFrames, 0), next.noise);
    quorval_lanes::cellCoefficientsPass<PassLanes>(s, frames, timeConstant, sampleRate, q, [&] {
        noise.eightMoreAsDither();
        // Two meter steps per four lanes: the meter's chunk done within the passes.
        for (int step = 0; step < PassLanes::kWidth / 2; ++step)
            run.step();
    });
    run.finish(meter);
    noise.finish(state);
}

// The envelope is one serial chain; the noise for a chunk to come is wide
// work without one, made in its gaps.
void envelopeWithNoise(BlockScratch& s, int frames, EnvelopeState& cell, double* dither, int values,
                       std::uint32_t (&state)[3]) {
    NoiseMaker noise(state, values, dither);
    ChunkEnvelope e(s, frames, cell);
    for (int i = 0; i < frames; ++i) {
        e.sample(i);
        quorval_lanes::chainStore(e.level(), s.envelope + i);
        if (i % 4 == 3)
            noise.eightMoreAsDither();
    }
    e.storeTo(cell, frames);
    noise.finish(state);
}

// Four frames at a time; float samples widen exactly, and narrow with the
// processor's rounding to nearest, as a conversion does.
__m256d loadFour(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
__m256d loadFour(const double* p) { return _mm256_loadu_pd(p); }
void storeFour(float* p, __m256d v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
void storeFour(double* p, __m256d v) { _mm256_storeu_pd(p, v); }

template <typename Sample>
void loadSamples(BlockScratch& s, const Sample* inL, const Sample* inR, int frames) {
    quorval_lanes::loadSamplesOf<quorval_lanes::Avx2>(s, inL, inR, frames,
                                                      [](const Sample* p) { return quorval_lanes::Avx2{loadFour(p)}; });
}

template <typename Sample>
void storeSamples(const BlockScratch& s, Sample* outL, Sample* outR, int frames) {
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
        storeFour(outL + i, _mm256_loadu_pd(s.outL + i));
        storeFour(outR + i, _mm256_loadu_pd(s.outR + i));
    }
    for (; i < frames; ++i) {
        outL[i] = static_cast<Sample>(s.outL[i]);
        outR[i] = static_cast<Sample>(s.outR[i]);
    }
}

}  // namespace
