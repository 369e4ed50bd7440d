// The block kernels for the x86-64 baseline: two lanes of SSE2.
#include "dsp/kernels/block_passes.h"
#include "dsp/kernels/pass_records.h"
#include "dsp/model/noise.h"

namespace {

using quorval_lanes::Sse2;
// The lanes of the shared passes the schedule calls.
using PassLanes = Sse2;

Sse2 pair(double lane0, double lane1) { return {_mm_set_pd(lane1, lane0)}; }
double lane0(Sse2 v) { return _mm_cvtsd_f64(v.v); }
double lane1(Sse2 v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v.v, v.v)); }

// Two sections of InputState stepped side by side, one per lane, with tick()'s arithmetic.
struct SectionPair {
    Sse2 b0, b1, b2, a1, a2;
    quorval_lanes::SectionHistory<Sse2> h;
    int first;

    SectionPair(const InputState& st, int k)
        : b0(Sse2::load(st.b0 + k)), b1(Sse2::load(st.b1 + k)), b2(Sse2::load(st.b2 + k)), a1(Sse2::load(st.a1 + k)),
          a2(Sse2::load(st.a2 + k)), h{Sse2::load(st.x1 + k), Sse2::load(st.x2 + k), Sse2::load(st.y1 + k),
                                       Sse2::load(st.y2 + k), Sse2::load(st.bias + k)},
          first(k) {}

    Sse2 tick(Sse2 x) { return h.tick(b0, b1, b2, a1, a2, x); }

    void storeTo(InputState& st) const {
        h.x1.store(st.x1 + first);
        h.x2.store(st.x2 + first);
        h.y1.store(st.y1 + first);
        h.y2.store(st.y2 + first);
        h.bias.store(st.bias + first);
    }
};

// The noise first, in a loop of its own: integer work that would otherwise
// crowd the floating-point recursions out of the processor's window.
// nextNoise() twice per sample: the first value goes left.
void noisePass(BlockScratch& s, int frames, InputState& st) {
    std::uint32_t generators[3] = {st.noise[0], st.noise[1], st.noise[2]};
    for (int i = 0; i < 2 * frames; ++i)
        s.noise[i] = static_cast<double>(quorval_model::nextNoise(generators));
    st.noise[0] = generators[0], st.noise[1] = generators[1], st.noise[2] = generators[2];
}

// Three per-sample steps over a chunk, each kLag samples behind the one it
// feeds, so that their chains overlap instead of waiting for each other.
template <typename First, typename Second, typename Third>
void staggered(int frames, First&& first, Second&& second, Third&& third) {
    constexpr int kLag = 3;
    for (int i = 0; i < frames && i < kLag; ++i)
        first(i);
    for (int i = kLag; i < frames && i < 2 * kLag; ++i) {
        first(i);
        second(i - kLag);
    }
    for (int i = 2 * kLag; i < frames; ++i) {
        first(i);
        second(i - kLag);
        third(i - 2 * kLag);
    }
    // The tails of the two later recursions.
    for (int i = frames - kLag < 0 ? 0 : frames - kLag; i < frames; ++i)
        second(i);
    for (int i = frames - 2 * kLag < 0 ? 0 : frames - 2 * kLag; i < frames; ++i)
        third(i);
}

void inputPass(BlockScratch& s, int frames, InputState& st) {
    noisePass(s, frames, st);

    // Lane 0 carries the output gain, lane 1 the drive: one glide for both.
    const Sse2 targets = Sse2::load(st.targets);
    Sse2 gains = Sse2::load(st.gains);
    double bias = st.gainBias;
    SectionPair highPass(st, 0);
    SectionPair followers(st, 2);

    // Where both gains stand still the glide is left out (drive and
    // outputGain stay unfilled; the scratch holds the two values).
    const bool steady = gainsStandStill(st);
    s.steadyGains = false;
    auto glideAndNoise = [&](int i) {
        double smoothed = st.gains[1];
        if (!steady) {
            bias = -bias;
            gains = quorval_lanes::glideOf(gains, targets, Sse2::fill(bias));
            smoothed = lane1(gains);
            _mm_storel_pd(s.outputGain + i, gains.v);
            s.drive[i] = smoothed;
        }
        const Sse2 dither = quorval_model::ditherOf(Sse2::load(s.noise + 2 * i));
        const Sse2 preGained = pair(s.left[i], s.right[i]) * Sse2::fill(smoothed) + dither;
        _mm_storel_pd(s.left + i, preGained.v);
        _mm_storeh_pd(s.right + i, preGained.v);
    };
    auto sideChain = [&](int i) {
        const Sse2 h = highPass.tick(pair(s.left[i], s.right[i]));
        const Sse2 squares = h * h;
        // powerOf, with the squares taken side by side.
        s.power[i] = (lane1(squares) + lane0(squares)) * quorval_model::kPowerScale;
    };
    auto follow = [&](int i) {
        const Sse2 followed = followers.tick(Sse2::fill(s.power[i]));
        _mm_storel_pd(s.fast + i, followed.v);
        _mm_storeh_pd(s.slow + i, followed.v);
    };
    staggered(frames, glideAndNoise, sideChain, follow);

    if (steady) {
        recordSteadyGains(s, st, frames);
    } else {
        gains.store(st.gains);
        st.gainBias = bias;
    }
    highPass.storeTo(st);
    followers.storeTo(st);
}

// Two frames at a time; float samples widen exactly.
Sse2 loadTwo(const float* p) {
    // Two floats at any alignment (a float buffer need not be aligned for doubles).
    return {_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))};
}
Sse2 loadTwo(const double* p) { return Sse2::load(p); }

template <typename Sample>
void loadSamples(BlockScratch& s, const Sample* inL, const Sample* inR, int frames) {
    quorval_lanes::loadSamplesOf<Sse2>(s, inL, inR, frames, [](const Sample* p) { return loadTwo(p); });
}

template <typename Sample>
void storeSamples(const BlockScratch& s, Sample* outL, Sample* outR, int frames) {
    for (int i = 0; i < frames; ++i) {
        outL[i] = static_cast<Sample>(s.outL[i]);
        outR[i] = static_cast<Sample>(s.outR[i]);
    }
}

}  // namespace

#include "dsp/kernels/chunk_schedule.h"

const KernelSet& sse2KernelSet() {
    static constexpr KernelSet set = {"SSE2", quorval_schedule::processInChunks<float>,
                                      quorval_schedule::processInChunks<double>};
    return set;
}
