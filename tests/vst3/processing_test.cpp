// Audio through the bundle against the VST 2 build: the same samples for
// static parameters in both formats, stereo and mono; changes at their
// offsets within a block; the bus arrangements; the bypass crossfade; the
// gain reduction sent to the host; and bad process calls.
#include "tests/vst3/test_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace vst3;
using vst3test::Channels;
using vst3test::ParameterChanges;
using vst3test::Vst2Instance;
using vst3test::Vst3Instance;

using namespace vst3test::parameter_ids;

template <typename Sample>
void expectSameSamples(const Channels<Sample>& vst3, const Channels<Sample>& vst2) {
    ASSERT_EQ(vst3.size(), vst2.size());
    for (std::size_t c = 0; c < vst3.size(); ++c) {
        std::size_t differing = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < vst3[c].size(); ++i) {
            if (vst3[c][i] != vst2[c][i]) {
                first = differing++ == 0 ? i : first;
            }
        }
        EXPECT_EQ(differing, 0u) << "channel " << c << ", first at sample " << first << ": " << vst3[c][first]
                                 << " against " << vst2[c][first];
    }
}

class ProcessingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(bundle.factory, nullptr) << bundle.problem; }
    vst3test::Bundle bundle;
};

struct Setting {
    ParamID id;
    float value;
};

struct SoundCase {
    const char* title;
    double sampleRate;
    int32 sampleSize;
    bool mono;
    std::vector<Setting> settings;
};

template <typename Sample>
void compareStatic(vst3::IPluginFactory* factory, const SoundCase& c) {
    const std::size_t frames = static_cast<std::size_t>(c.sampleRate / 2);
    const std::size_t channels = c.mono ? 1 : 2;
    Channels<Sample> viaVst3 = vst3test::testSignal<Sample>(channels, frames, c.sampleRate);
    Channels<Sample> viaVst2 = viaVst3;

    Vst3Instance vst3(factory);
    ASSERT_TRUE(vst3.ready());
    ASSERT_EQ(vst3.start(c.sampleRate, c.sampleSize, 4096, c.mono ? kSpeakerMono : kSpeakerStereo), kResultOk);
    Vst2Instance vst2(c.sampleRate, c.mono);
    ASSERT_TRUE(vst2.ready());

    // Settings as a host restores them: at offset 0 of the first block.
    ParameterChanges first;
    for (const Setting& s : c.settings) {
        first.add(s.id, 0, s.value);
        vst2.setParameter(static_cast<int>(s.id), s.value);
    }
    constexpr int32 kBlock = 512;
    for (std::size_t at = 0; at < frames; at += kBlock) {
        const int32 n = static_cast<int32>(std::min<std::size_t>(kBlock, frames - at));
        ASSERT_EQ(vst3.process(viaVst3, at, n, at == 0 ? &first : nullptr), kResultOk);
        vst2.process(viaVst2, at, n);
    }
    expectSameSamples(viaVst3, viaVst2);
}

TEST_F(ProcessingTest, StaticParametersSoundAsTheVst2BuildSampleForSample) {
    const SoundCase cases[] = {
        {"the Default program, 32-bit", 44100, kSample32, false, {}},
        {"the Default program, 64-bit", 48000, kSample64, false, {}},
        {"Clear, 6:1, 32-bit",
         48000,
         kSample32,
         false,
         {{kProcessId, 0.5f}, {kRatioId, 5.0f / 6}, {kTimeId, 0.25f}, {kCompressionId, 0.775f}, {kOutputId, 0.15f}}},
        {"Valve, 10:1, heavy, 64-bit mono",
         96000,
         kSample64,
         true,
         {{kProcessId, 1.0f}, {kRatioId, 1.0f}, {kTimeId, 0.05f}, {kCompressionId, 1.0f}, {kOutputId, 0.3f}}},
        {"Off, 32-bit mono", 44100, kSample32, true, {{kProcessId, 0.0f}, {kOutputId, 1.0f}}},
        {"between steps, 64-bit",
         44100,
         kSample64,
         false,
         {{kRatioId, 0.3f}, {kCompressionId, 0.512f}, {kTimeId, 0.77f}}},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.sampleSize == kSample32) {
            compareStatic<float>(bundle.factory, c);
        } else {
            compareStatic<double>(bundle.factory, c);
        }
    }
}

struct TimedChange {
    int32 offset;
    ParamID id;
    float value;
};

template <typename Sample>
void compareChangesWithinBlocks(vst3::IPluginFactory* factory, int32 sampleSize) {
    constexpr double kRate = 44100;
    constexpr int32 kBlock = 512;
    constexpr std::size_t kBlocks = 6;
    Channels<Sample> viaVst3 = vst3test::testSignal<Sample>(2, kBlock * kBlocks, kRate, 0.8);
    Channels<Sample> viaVst2 = viaVst3;
    Vst3Instance vst3(factory);
    ASSERT_TRUE(vst3.ready());
    ASSERT_EQ(vst3.start(kRate, sampleSize), kResultOk);
    Vst2Instance vst2(kRate, false);
    ASSERT_TRUE(vst2.ready());

    // Block 1: three changes, one a jump on neighbouring samples; block 3:
    // one at its last sample; block 4: two queues at one offset.
    const std::vector<std::vector<TimedChange>> changes = {
        {},
        {{100, kRatioId, 1.0f}, {300, kOutputId, 0.5f}, {301, kOutputId, 0.1f}, {450, kCompressionId, 0.9f}},
        {},
        {{kBlock - 1, kProcessId, 0.5f}},
        {{0, kTimeId, 0.9f}, {200, kTimeId, 0.0f}, {200, kRatioId, 0.0f}},
        {},
    };
    for (std::size_t b = 0; b < kBlocks; ++b) {
        ParameterChanges in;
        for (const TimedChange& change : changes[b]) {
            in.add(change.id, change.offset, change.value);
        }
        ASSERT_EQ(vst3.process(viaVst3, b * kBlock, kBlock, &in), kResultOk);
        // The VST 2 build given each change between two calls at its sample.
        int32 done = 0;
        for (const TimedChange& change : changes[b]) {
            if (change.offset > done) {
                vst2.process(viaVst2, b * kBlock + static_cast<std::size_t>(done), change.offset - done);
                done = change.offset;
            }
            vst2.setParameter(static_cast<int>(change.id), change.value);
        }
        vst2.process(viaVst2, b * kBlock + static_cast<std::size_t>(done), kBlock - done);
    }
    expectSameSamples(viaVst3, viaVst2);
}

TEST_F(ProcessingTest, ChangesWithinABlockTakeEffectAtTheirSample) {
    {
        SCOPED_TRACE("32-bit");
        compareChangesWithinBlocks<float>(bundle.factory, kSample32);
    }
    {
        SCOPED_TRACE("64-bit");
        compareChangesWithinBlocks<double>(bundle.factory, kSample64);
    }
}

TEST_F(ProcessingTest, ABlockWithoutSamplesDeliversItsChanges) {
    Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    ASSERT_EQ(vst3.start(44100, kSample32), kResultOk);
    Vst2Instance vst2(44100, false);
    Channels<float> viaVst3 = vst3test::testSignal<float>(2, 2048, 44100, 0.8);
    Channels<float> viaVst2 = viaVst3;

    ParameterChanges flush;
    flush.add(kCompressionId, 0, 1.0);
    flush.add(kRatioId, 0, 1.0);
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.inputParameterChanges = &flush;
    ASSERT_EQ(vst3.processor->process(&data), kResultOk);
    vst2.setParameter(kCompressionId, 1.0f);
    vst2.setParameter(kRatioId, 1.0f);

    vst3.process(viaVst3, 0, 2048);
    vst2.process(viaVst2, 0, 2048);
    expectSameSamples(viaVst3, viaVst2);
}

TEST_F(ProcessingTest, TakesStereoAndMonoAndRefusesOtherArrangements) {
    Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    struct Case {
        const char* title;
        std::vector<SpeakerArrangement> ins;
        std::vector<SpeakerArrangement> outs;
        bool accepted;
        int32 channels;  // the bus's channel count after the call
    };
    const SpeakerArrangement kFivePointOne = 0x3F;
    const Case cases[] = {
        {"mono", {kSpeakerMono}, {kSpeakerMono}, true, 1},
        {"mono in, stereo out", {kSpeakerMono}, {kSpeakerStereo}, false, 1},
        {"stereo", {kSpeakerStereo}, {kSpeakerStereo}, true, 2},
        {"stereo in, mono out", {kSpeakerStereo}, {kSpeakerMono}, false, 2},
        {"5.1", {kFivePointOne}, {kFivePointOne}, false, 2},
        {"two input buses", {kSpeakerStereo, kSpeakerStereo}, {kSpeakerStereo}, false, 2},
        {"no buses", {}, {}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<SpeakerArrangement> ins = c.ins;
        std::vector<SpeakerArrangement> outs = c.outs;
        const tresult result = vst3.processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()),
                                                                  outs.data(), static_cast<int32>(outs.size()));
        EXPECT_EQ(result == kResultTrue, c.accepted);
        for (int32 direction : {kInput, kOutput}) {
            BusInfo bus{};
            ASSERT_EQ(vst3.component->getBusInfo(kAudio, direction, 0, &bus), kResultOk);
            EXPECT_EQ(bus.channelCount, c.channels);
            EXPECT_EQ(bus.busType, kMain);
            SpeakerArrangement arrangement = 0;
            ASSERT_EQ(vst3.processor->getBusArrangement(direction, 0, &arrangement), kResultOk);
            EXPECT_EQ(arrangement, c.channels == 2 ? kSpeakerStereo : kSpeakerMono);
        }
    }
    EXPECT_EQ(vst3.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(vst3.component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(vst3.component->getBusCount(kAudio, 7), 0);
    BusInfo bus{};
    EXPECT_EQ(vst3.component->getBusInfo(kAudio, kInput, 1, &bus), kInvalidArgument);
    EXPECT_EQ(vst3.component->getBusInfo(kEvent, kOutput, 0, &bus), kInvalidArgument);
    // Not while active.
    ASSERT_EQ(vst3.start(44100, kSample32), kResultOk);
    SpeakerArrangement mono = kSpeakerMono;
    SpeakerArrangement monoOut = kSpeakerMono;
    EXPECT_EQ(vst3.processor->setBusArrangements(&mono, 1, &monoOut, 1), kResultFalse);
    EXPECT_EQ(vst3.processor->getLatencySamples(), 0u);
}

TEST_F(ProcessingTest, TheBypassCrossfadesToTheExactInputAndBack) {
    constexpr double kRate = 44100;
    constexpr int32 kBlock = 256;
    constexpr std::size_t kFrames = 64 * kBlock;
    constexpr std::size_t kBypassAt = 20 * kBlock + 17;
    constexpr std::size_t kReturnAt = 40 * kBlock + 5;
    const int fade = static_cast<int>(std::lround(kRate * 0.01));
    const Channels<float> dry = vst3test::testSignal<float>(2, kFrames, kRate, 0.9);
    Channels<float> bypassed = dry;
    Channels<float> processed = dry;

    Vst3Instance a(bundle.factory);
    Vst3Instance b(bundle.factory);
    ASSERT_TRUE(a.ready() && b.ready());
    ASSERT_EQ(a.start(kRate, kSample32), kResultOk);
    ASSERT_EQ(b.start(kRate, kSample32), kResultOk);
    double lastReduction = -1;
    for (std::size_t at = 0; at < kFrames; at += kBlock) {
        ParameterChanges in;
        ParameterChanges settings;
        ParameterChanges out;
        if (at == 0) {
            settings.add(kCompressionId, 0, 1.0);
            in.add(kCompressionId, 0, 1.0);
        }
        if (kBypassAt >= at && kBypassAt < at + kBlock) {
            in.add(kBypassId, static_cast<int32>(kBypassAt - at), 1.0);
        }
        if (kReturnAt >= at && kReturnAt < at + kBlock) {
            in.add(kBypassId, static_cast<int32>(kReturnAt - at), 0.0);
        }
        a.process(bypassed, at, kBlock, &in, &out);
        b.process(processed, at, kBlock, &settings);
        if (const vst3test::ValueQueue* q = out.find(kGainReductionId)) {
            lastReduction = q->points.back().value;
        }
        if (at + kBlock == kReturnAt - kReturnAt % kBlock) {
            EXPECT_EQ(lastReduction, 0.0) << "no reduction is reported while bypassed";
        }
    }
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        for (std::size_t i = 0; i < kBypassAt; ++i) {
            ASSERT_EQ(bypassed[c][i], processed[c][i]) << "before the bypass, at " << i;
        }
        for (std::size_t i = kBypassAt; i < kBypassAt + static_cast<std::size_t>(fade); ++i) {
            // On the way from the processed sample to the input.
            const float lo = std::min(dry[c][i], processed[c][i]);
            const float hi = std::max(dry[c][i], processed[c][i]);
            ASSERT_GE(bypassed[c][i], lo - 1e-6f) << i;
            ASSERT_LE(bypassed[c][i], hi + 1e-6f) << i;
        }
        for (std::size_t i = kBypassAt + static_cast<std::size_t>(fade); i < kReturnAt; ++i) {
            ASSERT_EQ(bypassed[c][i], dry[c][i]) << "bypassed, at " << i;
        }
        // Back to compressing: the output leaves the input again.
        std::size_t differing = 0;
        for (std::size_t i = kReturnAt + static_cast<std::size_t>(fade); i < kFrames; ++i) {
            ASSERT_TRUE(std::isfinite(bypassed[c][i]));
            differing += bypassed[c][i] != dry[c][i] ? 1 : 0;
        }
        EXPECT_GT(differing, (kFrames - kReturnAt) / 2);
    }
    EXPECT_GT(lastReduction, 0.0);
}

TEST_F(ProcessingTest, ReportsTheGainReductionAsAReadOnlyOutput) {
    // The engine's meter gain in decibels of reduction, as the VST 2 build's
    // meter reads it from the same engine after the same samples.
    Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    ASSERT_EQ(vst3.start(48000, kSample64), kResultOk);
    Vst2Instance vst2(48000, false);
    ASSERT_TRUE(vst2.ready());
    ParameterChanges out;
    ParameterChanges in;
    in.add(kCompressionId, 0, 1.0);
    in.add(kRatioId, 0, 1.0);
    vst2.setParameter(kCompressionId, 1.0f);
    vst2.setParameter(kRatioId, 1.0f);
    Channels<double> viaVst3 = vst3test::testSignal<double>(2, 96000, 48000, 1.0);
    std::fill(viaVst3[0].begin() + 48000, viaVst3[0].end(), 0.0);
    std::fill(viaVst3[1].begin() + 48000, viaVst3[1].end(), 0.0);
    Channels<double> viaVst2 = viaVst3;
    int reports = 0;
    double largest = 0;
    for (std::size_t at = 0; at < 96000; at += 480) {
        out.clear();
        vst3.process(viaVst3, at, 480, at == 0 ? &in : nullptr, &out);
        vst2.process(viaVst2, at, 480);
        const vst3test::ValueQueue* q = out.find(kGainReductionId);
        if (q == nullptr) {
            continue;
        }
        ++reports;
        ASSERT_EQ(q->points.size(), 1u);
        EXPECT_EQ(q->points[0].offset, 479);
        const double expected = std::min(-20.0 * std::log10(vst2.meterGain()), 40.0) / 40.0;
        ASSERT_NEAR(q->points[0].value, std::max(expected, 0.0), 1e-12) << "at " << at;
        largest = std::max(largest, q->points[0].value);
    }
    EXPECT_GT(reports, 100);
    EXPECT_GT(largest * 40.0, 6.0) << "full compression at 10:1 on a loud signal";
    // The host hands it to the controller, which shows it in decibels.
    ASSERT_EQ(vst3.controller->setParamNormalized(kGainReductionId, 0.25), kResultOk);
    EXPECT_EQ(vst3.controller->getParamNormalized(kGainReductionId), 0.25);
    char16 text[128] = {};
    ASSERT_EQ(vst3.controller->getParamStringByValue(kGainReductionId, 0.25, text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"10.0");
}

TEST_F(ProcessingTest, BadSetupsAndProcessCallsAreRefusedOrSurvived) {
    Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    struct SetupCase {
        const char* title;
        ProcessSetup setup;
    };
    const SetupCase setups[] = {
        {"rate 0", {kRealtime, kSample32, 512, 0.0}},
        {"negative rate", {kRealtime, kSample32, 512, -44100.0}},
        {"NaN rate", {kRealtime, kSample32, 512, std::nan("")}},
        {"unknown sample size", {kRealtime, 2, 512, 44100.0}},
        {"negative block", {kRealtime, kSample32, -1, 44100.0}},
    };
    for (const SetupCase& c : setups) {
        SCOPED_TRACE(c.title);
        ProcessSetup setup = c.setup;
        EXPECT_EQ(vst3.processor->setupProcessing(&setup), kInvalidArgument);
    }
    EXPECT_EQ(vst3.processor->setupProcessing(nullptr), kInvalidArgument);
    EXPECT_EQ(vst3.processor->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(vst3.processor->canProcessSampleSize(7), kResultFalse);

    ASSERT_EQ(vst3.start(44100, kSample32), kResultOk);
    ProcessSetup again{kRealtime, kSample32, 512, 96000.0};
    EXPECT_EQ(vst3.processor->setupProcessing(&again), kResultFalse) << "not while active";
    EXPECT_EQ(vst3.processor->process(nullptr), kInvalidArgument);

    // Samples but no buffers: the change still arrives.
    ParameterChanges in;
    in.add(kOutputId, 3, 1.0);
    in.add(999, 0, 0.5);  // not ours
    in.add(kTimeId, 0, std::nan(""));
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.inputParameterChanges = &in;
    EXPECT_EQ(vst3.processor->process(&data), kResultOk);
    {
        vst3test::MemoryStream stream(vst3.state());
        ASSERT_EQ(vst3.controller->setComponentState(&stream), kResultOk);
        EXPECT_EQ(vst3.controller->getParamNormalized(kOutputId), 1.0);
        EXPECT_EQ(vst3.controller->getParamNormalized(kTimeId), 0.5f);
    }

    // No input bus: silence goes through. Not-a-number input: a finite output.
    Channels<float> out(2, std::vector<float>(256, 1.0f));
    std::vector<float*> pointers = {out[0].data(), out[1].data()};
    AudioBusBuffers outputs{2, 0, reinterpret_cast<void**>(pointers.data())};
    data = {};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 256;
    data.numOutputs = 1;
    data.outputs = &outputs;
    EXPECT_EQ(vst3.processor->process(&data), kResultOk);
    for (float s : out[0]) {
        ASSERT_LT(std::fabs(s), 1e-6f);
    }
    Channels<float> poisoned(2, std::vector<float>(256, std::nanf("")));
    poisoned[1][7] = INFINITY;
    vst3.process(poisoned, 0, 256);
    for (const auto& channel : poisoned) {
        for (float s : channel) {
            ASSERT_TRUE(std::isfinite(s));
        }
    }
}

}  // namespace
