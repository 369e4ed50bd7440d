// The processing entries as the host calls them: which buffers are read and
// written for each arrangement and pin state, and what Off does.
#include "plugin/autocomp.h"
#include "tests/dsp/engine_probe.h"
#include "tests/plugin/recording_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// About 46 ms at 44100 Hz. The signals and the outputs of run() share this length, so one count
// fits each of those buffers.
constexpr int kFrames = 2048;

std::vector<double> testSignal(double frequency, double amplitude, double phase = 0.0) {
    std::vector<double> s(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        s[static_cast<std::size_t>(i)] = amplitude * std::sin(phase + 2.0 * M_PI * frequency * i / 44100.0);
    }
    return s;
}

template <typename T>
std::vector<T> as(const std::vector<double>& s) {
    return std::vector<T>(s.begin(), s.end());
}

// The host is declared before the effect because its constructor sets RecordingHost::current,
// which the effect's constructor may already need, and it is destroyed after the effect. When
// several instances exist, the one built last answers for them all, so a test that changes pin
// flags must do so on the newest.
struct Instance {
    RecordingHost host;
    AutoComp effect{RecordingHost::callback};
    Instance() {
        effect.setSampleRate(44100.0f);
        effect.resume();
    }
    // The tests call through the function pointers of this record, as a host would, and not
    // through the C++ methods.
    AEffect* record() { return effect.getAeffect(); }
};

TEST(Processing, FloatAndDoubleEntriesAgreeBeforeRounding) {
    // Two instances, because a block moves the engine's envelope on: a second run on the same
    // effect would start from a different state.
    Instance a;
    Instance b;
    a.effect.setParameter(5, 0.8f);
    b.effect.setParameter(5, 0.8f);
    const auto left = testSignal(220.0, 0.6);
    const auto right = testSignal(330.0, 0.4, 1.0);
    std::vector<float> lf = as<float>(left), rf = as<float>(right);
    // The double path gets exactly the float inputs so that only the final rounding differs.
    std::vector<double> ld(lf.begin(), lf.end()), rd(rf.begin(), rf.end());
    float* fin[] = {lf.data(), rf.data()};
    double* din[] = {ld.data(), rd.data()};
    std::vector<float> flo(kFrames), fro(kFrames);
    std::vector<double> dlo(kFrames), dro(kFrames);
    float* fout[] = {flo.data(), fro.data()};
    double* dout[] = {dlo.data(), dro.data()};
    a.record()->processReplacing(a.record(), fin, fout, kFrames);
    b.record()->processDoubleReplacing(b.record(), din, dout, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(flo[static_cast<std::size_t>(i)], static_cast<float>(dlo[static_cast<std::size_t>(i)])) << i;
        ASSERT_EQ(fro[static_cast<std::size_t>(i)], static_cast<float>(dro[static_cast<std::size_t>(i)])) << i;
    }
}

// Runs one block and returns both outputs; the right output buffer is
// pre-filled with a marker so an unwritten buffer shows.
struct Outputs {
    std::vector<double> left, right;
};
// Takes the signals by value, so the caller's vectors stay unchanged for later runs. Both must
// hold at least kFrames samples.
Outputs run(Instance& instance, std::vector<double> left, std::vector<double> right) {
    Outputs out{std::vector<double>(kFrames, 0.0), std::vector<double>(kFrames, 7.0)};
    double* in[] = {left.data(), right.data()};
    double* o[] = {out.left.data(), out.right.data()};
    instance.record()->processDoubleReplacing(instance.record(), in, o, kFrames);
    return out;
}

TEST(Processing, MonoInputFeedsBothChannelsFromTheFirstBuffer) {
    const auto left = testSignal(200.0, 0.5);
    // Silence goes into the second buffer so that reading it by mistake would change the right
    // output. The reference feeds the same signal to both inputs.
    const auto silence = std::vector<double>(kFrames, 0.0);

    Instance reference;
    const Outputs stereo = run(reference, left, left);

    Instance arranged;  // 1 in, 2 out
    VstSpeakerArrangement in{}, out{};
    in.numChannels = 1;
    out.numChannels = 2;
    ASSERT_TRUE(arranged.effect.setSpeakerArrangement(&in, &out));
    EXPECT_EQ(run(arranged, left, silence).right, stereo.right);

    Instance unplugged;  // the host reports input pin 1 as not connected
    // Set after construction and still in time, since the pins are queried when a block is
    // processed.
    unplugged.host.secondInputConnected = false;
    EXPECT_EQ(run(unplugged, left, silence).right, stereo.right);
}

TEST(Processing, MonoOutputLeavesTheRightResultInTheFirstBuffer) {
    const auto left = testSignal(200.0, 0.5);
    const auto right = testSignal(300.0, 0.3);

    Instance reference;
    const Outputs stereo = run(reference, left, right);

    Instance arranged;  // 1 in 1 out: both channels read input 0, both written to output 0
    VstSpeakerArrangement one{};
    one.numChannels = 1;
    ASSERT_TRUE(arranged.effect.setSpeakerArrangement(&one, &one));
    Instance monoReference;
    // With one input the right channel also reads the left signal, so the expected result comes
    // from feeding left twice, not from the stereo run above.
    const Outputs fromLeft = run(monoReference, left, left);
    const Outputs mono = run(arranged, left, right);
    EXPECT_EQ(mono.left, fromLeft.right);
    EXPECT_EQ(mono.right, std::vector<double>(kFrames, 7.0));

    Instance unplugged;
    unplugged.host.secondOutputConnected = false;
    const Outputs single = run(unplugged, left, right);
    // Here just the output pin is missing. Both inputs are still read, so the first buffer ends up
    // with the right channel of the true stereo result: right is written after left and replaces
    // it.
    EXPECT_EQ(single.left, stereo.right);
    EXPECT_EQ(single.right, std::vector<double>(kFrames, 7.0));
}

TEST(Processing, InPlaceBuffersGiveTheSameResult) {
    const auto left = testSignal(200.0, 0.5);
    const auto right = testSignal(300.0, 0.3);
    Instance reference;
    const Outputs separate = run(reference, left, right);

    Instance inPlace;
    std::vector<double> l = left, r = right;
    // The same pointers serve as input and output, so each input sample has to be read before its
    // place is overwritten.
    double* io[] = {l.data(), r.data()};
    inPlace.record()->processDoubleReplacing(inPlace.record(), io, io, kFrames);
    EXPECT_EQ(l, separate.left);
    EXPECT_EQ(r, separate.right);
}

TEST(Processing, OffCopiesTheInputBitForBit) {
    Instance instance;
    instance.effect.setParameter(0, 0.0f);
    std::vector<float> left(kFrames), right(kFrames);
    // The exponent runs from -140 to 159. Frame 0 is 2^-140, a denormal that flushing to zero
    // would lose, and frame 299 is 300 * 2^159, which overflows a float to infinity and must come
    // through as well.
    for (int i = 0; i < kFrames; ++i) {
        // Odd values, denormals and large values must all survive the copy.
        left[static_cast<std::size_t>(i)] = std::ldexp(1.0f + i, -140 + (i % 300));
        right[static_cast<std::size_t>(i)] = -3.0e7f / (1.0f + i);
    }
    std::vector<float> lo(kFrames), ro(kFrames);
    float* in[] = {left.data(), right.data()};
    float* out[] = {lo.data(), ro.data()};
    instance.record()->processReplacing(instance.record(), in, out, kFrames);
    EXPECT_EQ(lo, left);
    EXPECT_EQ(ro, right);
}

TEST(Processing, CompressesALoudSignal) {
    Instance instance;  // "Current": Valve, 3:1, Compression 5, Output 0
    const auto loud = testSignal(1000.0, 0.5);
    const Outputs out = run(instance, loud, loud);
    double peakIn = 0, peakOut = 0;
    // Skips the first 1024 frames, about 23 ms, so that the peaks are measured after the
    // compressor has had time to react.
    for (int i = kFrames / 2; i < kFrames; ++i) {
        peakIn = std::max(peakIn, std::fabs(loud[static_cast<std::size_t>(i)]));
        peakOut = std::max(peakOut, std::fabs(out.left[static_cast<std::size_t>(i)]));
    }
    // The input peaks near 0.5, so the output has to stay below about 0.3.
    EXPECT_LT(peakOut, 0.6 * peakIn);
    EXPECT_LT(instance.effect.getMeterGain(), 1.0);
}

TEST(Processing, ZeroOrNegativeFrameCountsProcessNothing) {
    Instance instance;
    std::vector<double> in(4, 0.5), out(4, 7.0);
    double* i[] = {in.data(), in.data()};
    double* o[] = {out.data(), out.data()};
    instance.record()->processDoubleReplacing(instance.record(), i, o, 0);
    // The frame count is signed. Treated as unsigned, -5 would become a huge length and run far
    // past these four samples.
    instance.record()->processDoubleReplacing(instance.record(), i, o, -5);
    EXPECT_EQ(out, std::vector<double>(4, 7.0));
}

TEST(Construction, StartsSuspendedOnTheWorkingProgram) {
    RecordingHost host;
    AutoComp effect(RecordingHost::callback);
    const float expected[12] = {1.0f, 0, 3.0f / 6, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(effect.getParameter(i), expected[i]) << i;
    }
    EXPECT_EQ(effect.getMeterGain(), 1.0);
    EXPECT_EQ(stateOf(effect.getEngine()).envelope, 0.0001);
    EXPECT_EQ(stateOf(effect.getEngine()).smoothedDrive, effect.getEngine().getDrive());
    EXPECT_TRUE(effect.isStereoIn());
    EXPECT_TRUE(effect.isStereoOut());
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
}

TEST(Construction, IgnoresSampleRatesThatAreNotPositiveNumbers) {
    AutoComp effect(nullptr);
    // Differs from the 44100 set at construction, so falling back to that default would be noticed
    // as well as accepting the bad rate.
    effect.setSampleRate(48000.0f);
    // NAN needs care because a test such as rate <= 0 is false for it, and INFINITY because it is
    // positive.
    for (float bad : {0.0f, -44100.0f, NAN, INFINITY}) {
        effect.setSampleRate(bad);
        EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    }
    EXPECT_EQ(effect.getAeffect()->initialDelay, 0);
}

}  // namespace
