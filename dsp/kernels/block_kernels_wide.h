#pragma once

// The four-lane block kernels, written once and built twice: for AVX2 with
// FMA (block_kernels_avx2.cpp) and again with AVX-512VL enabled
// (block_kernels_avx512.cpp), which runs the very same 256-bit operations but
// has 32 vector registers, so the interleaved recursions stay in registers.
// The including file names the set (QUORVAL_WIDE_KERNELS_NAME) and exports
// kWideKernels. The compiler never fuses an expression of its own (that would
// round differently); fused multiply-adds are written out: in the exact
// quotients of lanes.h, and in mulAdd for the gain curves and the Valve.
#include "block_kernels.h"

#include <type_traits>

#include <immintrin.h>

#include "block_passes.h"
#include "noise.h"
#include "pipelined_schedule.h"

namespace {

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

// nextNoise() for all three generators at once (one per 32-bit lane, each with
// its own shifts); next() gives one value.
struct NoiseLanes {
    __m128i s;
    // ((s >> a) ^ s) >> b is (s >> (a + b)) ^ (s >> b): two shifts side by
    // side instead of one after the other.
    const __m128i both = _mm_setr_epi32(9 + 6, 2 + 7, 6 + 8, 0);
    const __m128i second = _mm_setr_epi32(6, 7, 8, 0);
    const __m128i left = _mm_setr_epi32(13, 20, 17, 0);
    const __m128i mask = _mm_setr_epi32(0x1FFF, 0xFFFFF, 0x1FFFF, 0);

    explicit NoiseLanes(const std::uint32_t (&state)[3])
        : s(_mm_setr_epi32(static_cast<int>(state[0]), static_cast<int>(state[1]), static_cast<int>(state[2]), 0)) {}

    // One step of the three generators; the value is the xor of their
    // states (lane 3 stays 0), which ditherOfStates folds later, four at a time.
    [[gnu::always_inline]] inline void stepInto(std::uint32_t* states) {
        const __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srlv_epi32(s, both), _mm_srlv_epi32(s, second)), mask);
        s = _mm_xor_si128(t, _mm_sllv_epi32(s, left));
        _mm_store_si128(reinterpret_cast<__m128i*>(states), s);
    }

    void storeTo(std::uint32_t (&state)[3]) const {
        state[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
        state[1] = static_cast<std::uint32_t>(_mm_extract_epi32(s, 1));
        state[2] = static_cast<std::uint32_t>(_mm_extract_epi32(s, 2));
    }
};

// Room for the generators' states of a chunk's values, four words each, and
// for the last group of four values.
constexpr int kNoiseStateWords = 4 * (2 * BlockScratch::kFrames + 4);

// Each value (the xor of the three states stored for it) as the +-1e-10
// dither the sample receives (unsigned to double exactly: flip the top bit,
// convert as signed, add 2^31). Values past `values` in the last group are
// computed from zeroed states and never used.
void ditherOfStates(std::uint32_t* states, double* dither, int values) {
    for (int v = values; v % 4 != 0; ++v)
        _mm_store_si128(reinterpret_cast<__m128i*>(states + 4 * v), _mm_setzero_si128());
#if !defined(__AVX512VL__)
    const __m256i gather = _mm256_setr_epi32(0, 4, 2, 6, 0, 4, 2, 6);
#endif
    for (int v = 0; v < values; v += 4) {
        __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(states + 4 * v));
        __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(states + 4 * v + 8));
#if defined(__AVX512VL__)
        // Words 0 ^ 1 ^ 2 (word 3 is 0) in one three-way xor.
        a = _mm256_ternarylogic_epi32(a, _mm256_shuffle_epi32(a, _MM_SHUFFLE(0, 3, 2, 1)),
                                      _mm256_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 3, 2)), 0x96);
        b = _mm256_ternarylogic_epi32(b, _mm256_shuffle_epi32(b, _MM_SHUFFLE(0, 3, 2, 1)),
                                      _mm256_shuffle_epi32(b, _MM_SHUFFLE(1, 0, 3, 2)), 0x96);
        // Word 0 of each 128-bit half now holds its value: v, v+1 in a, v+2, v+3 in b.
        const __m256i four = _mm256_permutex2var_epi32(a, _mm256_setr_epi32(0, 4, 8, 12, 0, 4, 8, 12), b);
        const __m256d value = _mm256_cvtepu32_pd(_mm256_castsi256_si128(four));
#else
        a = _mm256_xor_si256(a, _mm256_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 3, 2)));
        b = _mm256_xor_si256(b, _mm256_shuffle_epi32(b, _MM_SHUFFLE(1, 0, 3, 2)));
        a = _mm256_xor_si256(a, _mm256_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)));
        b = _mm256_xor_si256(b, _mm256_shuffle_epi32(b, _MM_SHUFFLE(2, 3, 0, 1)));
        // Every word of a 128-bit half now holds its value: v, v+1 in a, v+2, v+3 in b.
        const __m256i four = _mm256_permutevar8x32_epi32(_mm256_blend_epi32(a, b, 0xCC), gather);
        const __m128i n = _mm_xor_si128(_mm256_castsi256_si128(four), _mm_set1_epi32(INT32_MIN));
        const __m256d value = _mm256_add_pd(_mm256_cvtepi32_pd(n), _mm256_set1_pd(2147483648.0));
#endif
        quorval_model::ditherOf(quorval_lanes::Avx2{value}).store(dither + v);
    }
}

// Two noise values per sample, then each as its dither.
void noisePass(double* dither, int values, std::uint32_t (&state)[3]) {
    alignas(32) std::uint32_t states[kNoiseStateWords];
    NoiseLanes noise(state);
    for (int v = 0; v < values; ++v)
        noise.stepInto(states + 4 * v);
    noise.storeTo(state);
    ditherOfStates(states, dither, values);
}

// The followers (lanes 2 and 3 of FourSections) run kFollowerLag samples
// behind the high-passes (lanes 0 and 1), whose power they take. The lanes
// share one register, so the path from the high-passes' output to the
// followers' input (about 45 cycles) must span enough samples not to slow the
// 16-cycle recursion down.
constexpr int kFollowerLag = 4;

// Frame i pre-gained with the noise, stored back into left and right.
[[gnu::always_inline]] inline __m128d preGainFrame(BlockScratch& s, int i, __m128d drive) {
    const __m128d in = _mm_setr_pd(s.left[i], s.right[i]);
    const __m128d preGained = _mm_add_pd(_mm_mul_pd(in, drive), _mm_loadu_pd(s.noise + 2 * i));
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

// inputPass, calling `alongside` once per round so that other serial work
// can share the loop. With Steady the gains stand still (gainsStandStill):
// no glide, and drive and outputGain stay unfilled.
template <bool Steady, typename Alongside>
void rounds(BlockScratch& s, int frames, InputState& st, Alongside&& alongside) {
    const __m128d targets = _mm_loadu_pd(st.targets);
    __m128d gains = _mm_loadu_pd(st.gains);
    double gainBias = st.gainBias;
    const __m128d steadyDrive = _mm_set1_pd(st.gains[1]);
    FourSections sections(st);
    constexpr int kLag = kFollowerLag;
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d highPassesOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(-1, -1, 0, 0));
    const __m256d followersOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, -1, -1));

    auto round = [&](int i, auto allLanes, __m256d active) {
        alongside();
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
            preGained = preGainFrame(s, i, smoothed);
        }
        const double laggedPower = i >= kLag ? s.power[i - kLag] : 0.0;
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(preGained), _mm_set1_pd(laggedPower), 1);
        const __m256d h = sections.tick<decltype(allLanes)::value>(x, active);
        if (i < frames)
            storePower(s, i, h);
        if (i >= kLag)
            storeFollowers(s, i, h);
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

void gainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                        SmootherState& meter, bool meterToo) {
    quorval_lanes::gainOutputAndMeterPass<quorval_lanes::Avx2>(s, frames, ratioStep, valve, ceiling, drive, meter,
                                                               meterToo);
}

void inputPass(BlockScratch& s, int frames, InputState& st) {
    inputRounds(s, frames, st, [] {});
}

// inputWithEnvelope for two whole chunks whose gains stand still, written out
// with every recursion's state in locals (no closure), so that the compiler
// keeps both chains in registers and the processor runs them side by side.
// The same steps in the same order as rounds<true> and envelopePassFromTerms.
void steadyInputWithEnvelope(BlockScratch& next, InputState& st, BlockScratch& current, EnvelopeState& cell) {
    constexpr int n = BlockScratch::kFrames;
    constexpr int kLag = kFollowerLag;
    if (!st.noiseReady)
        noisePass(next.noise, 2 * n, st.noise);
    const __m128d drive = _mm_set1_pd(st.gains[1]);
    const __m256d highPassesOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(-1, -1, 0, 0));
    const __m256d followersOnly = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, -1, -1));
    FourSections sections(st);
    quorval_lanes::ReleaseTerms terms;
    quorval_lanes::releaseTermsOf<quorval_lanes::Avx2>(current, n, cell, terms);
    quorval_lanes::EnvelopeFromTerms e(current, terms, cell);

    auto envelopeSample = [&](int i) __attribute__((always_inline)) {
        e.sample(i);
        current.envelope[i] = e.level();
    };

    for (int i = 0; i < kLag; ++i) {
        envelopeSample(i);
        const __m256d x =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(preGainFrame(next, i, drive)), _mm_setzero_pd(), 1);
        storePower(next, i, sections.tick<false>(x, highPassesOnly));
    }
    for (int i = kLag; i < n; ++i) {
        envelopeSample(i);
        const __m128d lagged = _mm_set1_pd(next.power[i - kLag]);
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(preGainFrame(next, i, drive)), lagged, 1);
        const __m256d h = sections.tick<true>(x, highPassesOnly);
        storePower(next, i, h);
        storeFollowers(next, i, h);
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
    if (nextFrames == BlockScratch::kFrames && frames == BlockScratch::kFrames && gainsStandStill(st)) {
        steadyInputWithEnvelope(next, st, current, cell);
        return;
    }
    quorval_lanes::ReleaseTerms terms;
    quorval_lanes::releaseTermsOf<quorval_lanes::Avx2>(current, frames, cell, terms);
    quorval_lanes::EnvelopeFromTerms e(current, terms, cell);
    int i = 0;
    auto envelopeSample = [&]() __attribute__((always_inline)) {
        if (i < frames) {
            e.sample(i);
            current.envelope[i] = e.level();
            ++i;
        }
    };
    inputRounds(next, nextFrames, st, envelopeSample);
    while (i < frames)
        envelopeSample();
    e.storeTo(cell, frames);
}

void cellCoefficients(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q) {
    quorval_lanes::cellCoefficientsPass<quorval_lanes::Avx2>(s, frames, timeConstant, sampleRate, q);
}

// The next chunk's noise is a serial chain of integer work; the cell passes
// are wide floating-point work, and leave room for it.
void cellCoefficientsWithNoise(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q,
                               BlockScratch& next, int nextFrames, std::uint32_t (&state)[3],
                               const BlockScratch& previous, int meterFrames, SmootherState& meter) {
    quorval_lanes::MeterRun<quorval_lanes::Avx2> run(previous.gain, meterFrames, meter);
    run.makeUpTo(meterFrames);
    alignas(32) std::uint32_t states[kNoiseStateWords];
    NoiseLanes noise(state);
    const int values = 2 * nextFrames;
    int made = 0;
    quorval_lanes::cellCoefficientsPass<quorval_lanes::Avx2>(s, frames, timeConstant, sampleRate, q, [&] {
        for (int k = 0; k < 3; ++k)
            if (made < values)
                noise.stepInto(states + 4 * made++);
        run.step();
        run.step();
    });
    while (made < values)
        noise.stepInto(states + 4 * made++);
    run.finish(meter);
    noise.storeTo(state);
    ditherOfStates(states, next.noise, values);
}

void envelope(BlockScratch& s, int frames, EnvelopeState& cell) {
    quorval_lanes::envelopePassFromTerms<quorval_lanes::Avx2>(s, frames, cell);
}

// The envelope is one serial chain, the noise another: side by side, two
// values per sample.
void envelopeWithNoise(BlockScratch& s, int frames, EnvelopeState& cell, double* dither, int values,
                       std::uint32_t (&state)[3]) {
    alignas(32) std::uint32_t states[kNoiseStateWords];
    NoiseLanes noise(state);
    quorval_lanes::ReleaseTerms terms;
    quorval_lanes::releaseTermsOf<quorval_lanes::Avx2>(s, frames, cell, terms);
    quorval_lanes::EnvelopeFromTerms e(s, terms, cell);
    int made = 0;
    for (int i = 0; i < frames; ++i) {
        e.sample(i);
        s.envelope[i] = e.level();
        for (int k = 0; k < 2; ++k)
            if (made < values)
                noise.stepInto(states + 4 * made++);
    }
    while (made < values)
        noise.stepInto(states + 4 * made++);
    e.storeTo(cell, frames);
    noise.storeTo(state);
    ditherOfStates(states, dither, values);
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

// vzeroupper: the compiler places one where each pass returns, yet the
// upper halves were found still in use when a block returned to the host,
// and an SSE plug-in after us ran at half its speed.
void leaveVectorUnitClean() { _mm256_zeroupper(); }

// The passes as the pipelined schedule calls them.
struct WidePasses : quorval_schedule::SampleMoves<loadSamples<float>, loadSamples<double>, storeSamples<float>,
                                                  storeSamples<double>> {
    static constexpr auto inputPass = ::inputPass;
    static constexpr auto cellCoefficients = ::cellCoefficients;
    static constexpr auto cellCoefficientsWithNoise = ::cellCoefficientsWithNoise;
    static constexpr auto envelopeWithNoise = ::envelopeWithNoise;
    static constexpr auto inputWithEnvelope = ::inputWithEnvelope;
    static constexpr auto gainOutputAndMeter = ::gainOutputAndMeter;
    static constexpr auto leaveVectorUnitClean = ::leaveVectorUnitClean;
};

constexpr KernelSet kWideSet = {QUORVAL_WIDE_KERNELS_NAME, quorval_schedule::processPipelined<WidePasses, float>,
                                quorval_schedule::processPipelined<WidePasses, double>};

constexpr BlockKernels kWideKernels = {QUORVAL_WIDE_KERNELS_NAME, envelope, envelopeWithNoise, gainOutputAndMeter};

}  // namespace
