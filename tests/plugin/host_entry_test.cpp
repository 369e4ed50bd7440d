// The plug-in as a host meets it: the built KRVQuorval.so loaded with dlopen,
// created through VSTPluginMain with a recording host callback, and driven
// only through the AEffect record.
#include "platform/vst/aeffect.h"
#include "tests/plugin/recording_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Index that marks a private request. The value then picks the action: 1 writes the name of
// program opt to ptr, 2 selects program opt, 3 writes the meter gain to ptr as a double.
constexpr VstInt32 kVendorRequest = fourCharId('K', 'R', 'Q', 'V');

// Whether a block reads the second input and writes the second output.
struct Routing {
    bool stereoIn;
    bool stereoOut;
    bool operator==(const Routing&) const = default;
};
// Lets a failed EXPECT_EQ print the routing in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Routing& r) {
    return out << (r.stereoIn ? "stereo" : "mono") << " in, " << (r.stereoOut ? "stereo" : "mono") << " out";
}

// Owns one dlopen handle for its lifetime. A plug-in instance must be closed before its Library is
// destroyed, because the instance's code lives in the loaded file.
struct Library {
    // RTLD_NOW resolves every symbol while loading, so an undefined function fails here with a
    // dlerror text and not at some later call. The handle is null on failure, which the tests
    // assert before using it.
    void* handle = dlopen(QUORVAL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    // Gives null when the name is not exported. Call it only with a loaded handle: on Linux dlsym
    // takes a null handle as a search through the whole process, where "main" could be found in
    // the test program itself.
    VstPluginMainProc entry(const char* name) const { return reinterpret_cast<VstPluginMainProc>(dlsym(handle, name)); }
};

// Each test gets its own library handle, host and plug-in instance, so parameter changes in one
// test do not reach the next.
class HostEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library.handle, nullptr) << dlerror();
        entry = library.entry("VSTPluginMain");
        ASSERT_NE(entry, nullptr);
        effect = entry(RecordingHost::callback);
        ASSERT_NE(effect, nullptr);
        // Drops the calls made during creation, so a test sees only those it causes.
        host.calls.clear();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and then there may be no
        // instance to close.
        if (effect != nullptr) {
            dispatch(effClose);
        }
    }

    // Sends one request through the record's function pointer, as a host does. Some requests carry
    // a pointer in value, cast to an integer.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // The buffer starts zeroed, so a request that writes nothing comes back as an empty string,
    // not as leftover bytes.
    std::string text(VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    // The input arrangement travels in value and the output arrangement in ptr. Returns the
    // plug-in's answer: 1 when it accepts the pair, 0 when it refuses.
    VstIntPtr arrange(int inputs, int outputs) {
        VstSpeakerArrangement in{};
        VstSpeakerArrangement out{};
        in.numChannels = inputs;
        out.numChannels = outputs;
        return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    }
    // One block with a loud left input and a silent right one, both output
    // buffers filled with a marker first: the right output buffer is written
    // only with stereo out (otherwise the right channel lands in the left
    // buffer, last), and the right channel is silent only when it reads the
    // right input (otherwise the left input feeds it).
    Routing routingOfOneBlock() {
        constexpr int kFrames = 1024;
        constexpr float kMarker = 7.0f;
        std::vector<float> left(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            left[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
        }
        std::vector<float> silence(kFrames, 0.0f);
        std::vector<float> outLeft(kFrames, kMarker);
        std::vector<float> outRight(kFrames, kMarker);
        float* in[] = {left.data(), silence.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, in, out, kFrames);
        // Even silence written over the marker differs from 7, so one changed sample is enough to
        // show that the right output is in use.
        const bool stereoOut = outRight != std::vector<float>(kFrames, kMarker);
        float peak = 0.0f;
        for (float x : stereoOut ? outRight : outLeft) {
            peak = std::max(peak, std::fabs(x));
        }
        // With 1 in / 1 out the right buffer keeps its 7s, the left one is measured and is loud,
        // giving {false, false}. With 2 in / 2 out the right buffer holds silence, giving {true,
        // true}.
        return {peak < 1e-3f, stereoOut};
    }

    // Declared first and therefore destroyed last, after TearDown has closed the instance.
    Library library;
    RecordingHost host;
    VstPluginMainProc entry = nullptr;
    AEffect* effect = nullptr;
};

TEST_F(HostEntryTest, DeclaresItsIdentity) {
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->uniqueID, 0x4B525156);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 12);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->version, 1);
    EXPECT_TRUE(effect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE(effect->flags & (effFlagsProgramChunks | effFlagsIsSynth | effFlagsNoSoundInStop));
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->processDoubleReplacing, nullptr);

    EXPECT_EQ(text(effGetEffectName), "KRV Quorval");
    EXPECT_EQ(text(effGetProductString), "KRV Quorval - opto compressor");
    EXPECT_EQ(text(effGetVendorString), "Velmoraworks");  // the maker's one display name, as in the LV2 build
    EXPECT_EQ(dispatch(effGetVendorVersion), 1120);
    EXPECT_EQ(dispatch(effGetPlugCategory), 4);
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(effGetTailSize), 0);
    void* chunk = nullptr;
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(dispatch(effSetChunk, 0, 16, &chunk), 0);
    EXPECT_EQ(dispatch(9999), 0);
}

TEST_F(HostEntryTest, AnswersCanDoOnlyForItsOwnCapabilities) {
    // "offline " and "OFFLINE" are refused although "offline" is accepted: the match is exact,
    // including case and trailing spaces.
    const struct {
        const char* text;
        VstIntPtr answer;
    } cases[] = {{"offline", 1},   {"plugAsChannelInsert", 1},
                 {"mixDryWet", 1}, {"1in1out", 1},
                 {"1in2out", 1},   {"2in2out", 1},
                 {"2in1out", 0},   {"receiveVstMidiEvent", 0},
                 {"offline ", 0},  {"OFFLINE", 0},
                 {"", 0},          {"supportsViewDpiScaling", 1}};
    for (const auto& c : cases) {
        // Copied into a writable buffer because the dispatcher takes a non-const pointer.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(dispatch(effCanDo, 0, 0, buffer), c.answer) << '"' << c.text << '"';
    }
}

TEST_F(HostEntryTest, DescribesTwoStereoPinsEachWay) {
    VstPinProperties pin{};
    // The index counts from 0 and the label from 1, so pin 1 reads "2 In".
    ASSERT_EQ(dispatch(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "KRV Quorval 2 In");
    EXPECT_EQ(pin.flags, 3);
    ASSERT_EQ(dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "KRV Quorval 1 Out");

    VstPinProperties untouched;
    // A non-zero filler shows any write to a refused pin's record, even one that only clears it.
    std::memset(&untouched, 0x33, sizeof untouched);
    VstPinProperties probe = untouched;
    EXPECT_EQ(dispatch(effGetInputProperties, 2, 0, &probe), 0);
    EXPECT_EQ(dispatch(effGetOutputProperties, 2, 0, &probe), 0);
    EXPECT_EQ(dispatch(effGetOutputProperties, -1, 0, &probe), 0);
    EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0);
}

TEST_F(HostEntryTest, AcceptsMonoAndStereoArrangementsOnlyAndFallsBackToStereo) {
    // Every case starts from 1 in / 1 out, so an arrangement that leaves the
    // flags alone instead of setting them shows as mono routing.
    const struct {
        // A refused pair still has an effect: 2 in / 1 out answers 0 and yet has to leave the
        // routing at stereo both ways.
        int in, out;
        VstIntPtr accepted;
        Routing routing;
    } cases[] = {{1, 1, 1, {false, false}}, {1, 2, 1, {false, true}}, {2, 2, 1, {true, true}},
                 {2, 1, 0, {true, true}},   {0, 2, 0, {true, true}},  {2, 0, 0, {true, true}},
                 {6, 6, 0, {true, true}},   {-1, 1, 0, {true, true}}};
    dispatch(effMainsChanged, 0, 1);
    for (const auto& c : cases) {
        ASSERT_EQ(arrange(1, 1), 1);
        // Confirms that the mono start took effect; without it a stereo result could be left over
        // from the previous case.
        ASSERT_EQ(routingOfOneBlock(), (Routing{false, false}));
        EXPECT_EQ(arrange(c.in, c.out), c.accepted) << c.in << " in, " << c.out << " out";
        EXPECT_EQ(routingOfOneBlock(), c.routing) << c.in << " in, " << c.out << " out";
    }
    EXPECT_EQ(dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 0);
}

// The spare parameters are stored and saved but do nothing: a host has no
// reason to offer them for automation.
TEST_F(HostEntryTest, LetsTheHostAutomateTheFiveParametersInUseOnly) {
    for (VstInt32 index : {0, 2, 4, 5, 6}) {
        EXPECT_EQ(dispatch(effCanBeAutomated, index), 1) << index;
    }
    for (VstInt32 index : {1, 3, 7, 8, 9, 10, 11, -1, 12, 13, 1 << 30, std::numeric_limits<VstInt32>::min()}) {
        EXPECT_EQ(dispatch(effCanBeAutomated, index), 0) << index;
    }
}

// What a host reads to draw a control: whole steps for Process and Ratio, a
// name and a short name for each parameter in use; every other field zero,
// whatever the host left in the record. Spare parameters give nothing and
// leave the record as it was.
TEST_F(HostEntryTest, DescribesWhichParametersMoveInWholeSteps) {
    // lastStep is the highest position, not the number of positions: Process has 3 positions and
    // so 2, Ratio has 7 and so 6.
    const struct {
        VstInt32 index;
        const char* label;
        const char* shortLabel;
        VstInt32 lastStep;  // 0: continuous
    } inUse[] = {{0, "Process", "Process", 2},
                 {2, "Ratio", "Ratio", 6},
                 {4, "Time", "Time", 0},
                 {5, "Compression", "Comp", 0},
                 {6, "Output", "Output", 0}};
    for (const auto& e : inUse) {
        VstParameterProperties expected{};
        std::strcpy(expected.label, e.label);
        std::strcpy(expected.shortLabel, e.shortLabel);
        if (e.lastStep > 0) {
            expected.flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
            expected.maxInteger = e.lastStep;
            expected.stepInteger = 1;
            expected.largeStepInteger = 1;
        }
        VstParameterProperties got;
        // Garbage in the record beforehand, so a field the plug-in forgets to set cannot pass as
        // zero.
        std::memset(&got, 0x5A, sizeof got);
        ASSERT_EQ(dispatch(effGetParameterProperties, e.index, 0, &got), 1) << e.index;
        EXPECT_STREQ(got.label, e.label);
        EXPECT_STREQ(got.shortLabel, e.shortLabel);
        EXPECT_EQ(got.flags, expected.flags) << e.index;
        EXPECT_EQ(got.maxInteger, expected.maxInteger) << e.index;
        // Compares the whole record, which also covers fields not named above and the bytes after
        // the end of each label.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "record of parameter " << e.index;
    }

    VstParameterProperties untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    // Spare parameters (1, 3 and 7 to 11) come first in spirit, then indexes outside the range;
    // both kinds are refused in the same way.
    for (VstInt32 index : {1, 3, 7, 8, 9, 10, 11, 12, -1, 1 << 30}) {
        VstParameterProperties probe = untouched;
        EXPECT_EQ(dispatch(effGetParameterProperties, index, 0, &probe), 0) << index;
        EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0) << index;
    }
    EXPECT_EQ(dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

// A host puts integer k of a stepped control at (k - min) / (max - min) of
// the parameter's range: each of its positions must be one of the
// plug-in's own, in order, none missing and none twice.
TEST_F(HostEntryTest, EveryWholeStepAHostOffersIsOneOfThePositions) {
    const struct {
        VstInt32 index;
        std::vector<std::string> texts;
    } cases[] = {{0, {"Off", "Clear", "Valve"}}, {2, {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"}}};
    for (const auto& c : cases) {
        VstParameterProperties p{};
        ASSERT_EQ(dispatch(effGetParameterProperties, c.index, 0, &p), 1);
        // These two checks guard the loop: equal limits would divide by zero, and a step of 0
        // would never reach the end.
        ASSERT_GT(p.maxInteger, p.minInteger);
        ASSERT_EQ(p.stepInteger, 1);
        std::vector<std::string> shown;
        for (VstInt32 k = p.minInteger; k <= p.maxInteger; k += p.stepInteger) {
            // For Ratio, k = 3 of 0 to 6 sets 3 / 6 = 0.5, which has to show the fourth text,
            // "3:1".
            effect->setParameter(
                effect, c.index,
                static_cast<float>(k - p.minInteger) / static_cast<float>(p.maxInteger - p.minInteger));
            shown.push_back(text(effGetParamDisplay, c.index));
        }
        EXPECT_EQ(shown, c.texts) << "parameter " << c.index;
    }
}

TEST_F(HostEntryTest, GivesParameterTextsThroughTheRecord) {
    const char* names[] = {"Process", " ", "Ratio", " ", "Time", "Compression", "Output"};
    for (int i = 0; i < 7; ++i) {
        // Unused parameters 1 and 3 answer a single space, not an empty string.
        EXPECT_EQ(text(effGetParamName, i), names[i]);
        EXPECT_EQ(text(effGetParamLabel, i), " ");
    }
    // A new instance stands on program 0, "Current".
    EXPECT_EQ(text(effGetParamDisplay, 0), "Valve");
    EXPECT_EQ(text(effGetParamDisplay, 2), "3:1");
    EXPECT_EQ(text(effGetParamDisplay, 4), "5.00");
    EXPECT_EQ(text(effGetParamDisplay, 5), "5.00");
    EXPECT_EQ(text(effGetParamDisplay, 6), "0.00");

    effect->setParameter(effect, 6, 0.2f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 6), 0.2f);
    EXPECT_EQ(text(effGetParamDisplay, 6), "6.00");
    // Reading a parameter that does not exist gives 0.
    EXPECT_EQ(effect->getParameter(effect, 40), 0.0f);
}

TEST_F(HostEntryTest, ShowsOnlyTheWorkingProgram) {
    EXPECT_EQ(dispatch(effGetProgram), 0);
    EXPECT_EQ(text(effGetProgramName), "Current");

    char name[32] = {};
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 0, 0, name), 1);
    EXPECT_STREQ(name, "Current");
    // A known text in the buffer shows that the refused request leaves it alone.
    std::strcpy(name, "untouched");
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 1, 0, name), 0);
    EXPECT_STREQ(name, "untouched");

    char rename[] = "A name longer than twenty-four characters";
    dispatch(effSetProgramName, 0, 0, rename);
    // The name is cut after 24 characters.
    EXPECT_EQ(text(effGetProgramName), "A name longer than twent");

    // A value that differs from the program's own, so that any reload by the three selections
    // below would show. Selecting program 0 again has to keep the edit as well.
    effect->setParameter(effect, 5, 0.9f);
    dispatch(effSetProgram, 0, 1);  // only program 0 exists for the host
    dispatch(effSetProgram, 0, -1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 5), 0.9f);
    dispatch(effSetProgram, 0, 0);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 5), 0.9f);
}

TEST_F(HostEntryTest, SelectingAProgramTellsTheHostOfEveryParameter) {
    // Moves Output away from the 0.133 that program 16 sets, so the check below proves the program
    // was really loaded.
    effect->setParameter(effect, 6, 0.9f);
    host.calls.clear();
    ASSERT_EQ(dispatch(effVendorSpecific, kVendorRequest, 2, nullptr, 16.0f), 1);  // "Kick"

    const std::vector<HostCall> calls = host.notifications();
    // Four calls for each of 12 parameters and one display update at the end, 49 in all.
    ASSERT_EQ(calls.size(), 12u * 4 + 1);
    for (int i = 0; i < 12; ++i) {
        // Parameter i owns calls 4i to 4i + 3, so parameter 3 starts at call 12. Its group is
        // begin, two automate calls with the same value, end.
        const HostCall* c = &calls[static_cast<std::size_t>(4 * i)];
        EXPECT_EQ(c[0].opcode, audioMasterBeginEdit);
        EXPECT_EQ(c[1].opcode, audioMasterAutomate);
        EXPECT_EQ(c[2].opcode, audioMasterAutomate);
        EXPECT_EQ(c[3].opcode, audioMasterEndEdit);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c[k].index, i);
            EXPECT_EQ(c[k].value, 0);
        }
        EXPECT_EQ(c[1].opt, effect->getParameter(effect, i));
        EXPECT_EQ(c[2].opt, effect->getParameter(effect, i));
    }
    EXPECT_EQ(calls.back().opcode, audioMasterUpdateDisplay);
    EXPECT_EQ(text(effGetProgramName), "Kick");
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 6), 0.133f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 4), 0.3f);

    // Room for 24 characters and the terminating zero.
    char name[25] = {};
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 1, name, 32.0f), 1);
    EXPECT_STREQ(name, "Bus Comp 3");
    // Program 32 is the last one, so 33 is the first number to be refused.
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 1, name, 33.0f), 0);
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 2, nullptr, -1.0f), 0);
}

TEST_F(HostEntryTest, ReportsTheMeterGainToAHostThatAsks) {
    // Starts at a value no assertion below accepts, so a request that answers 1 without writing
    // the gain still fails.
    double gain = -1.0;
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 3, &gain), 1);
    EXPECT_EQ(gain, 1.0) << "no reduction before any audio";
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 3, nullptr), 0);

    // A second of a loud sine through Clear pulls the gain down.
    effect->setParameter(effect, 0, 0.5f);
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effMainsChanged, 0, 1);
    // At 44100 Hz this is 10 ms, exactly one period of the 100 Hz sine. The same buffer can
    // therefore be repeated without a jump, and 100 blocks make one second.
    constexpr int kFrames = 441;
    std::vector<float> sine(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        sine[static_cast<std::size_t>(i)] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * 100.0 * i / 44100.0));
    }
    std::vector<float> outLeft(kFrames), outRight(kFrames);
    float* in[] = {sine.data(), sine.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 100; ++block) {
        effect->processReplacing(effect, in, out, kFrames);
    }
    ASSERT_EQ(dispatch(effVendorSpecific, kVendorRequest, 3, &gain), 1);
    EXPECT_GT(gain, 0.0);
    EXPECT_LT(gain, 0.9);
}

TEST(HostEntry, RefusesAHostWithoutAVersion) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    RecordingHost host;
    // A host that answers version 0 is turned away under both entry names, and so is a null
    // callback.
    host.version = 0;
    for (const char* name : {"VSTPluginMain", "main"}) {
        VstPluginMainProc entry = library.entry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry(RecordingHost::callback), nullptr);
        EXPECT_EQ(entry(nullptr), nullptr);
    }
    ASSERT_FALSE(host.calls.empty());
    // The version has to be the first thing the entry asks the host for, before any other call.
    EXPECT_EQ(host.calls.front().opcode, audioMasterVersion);
}

TEST(HostEntry, MainIsTheSameEntry) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    RecordingHost host;
    AEffect* effect = library.entry("main")(RecordingHost::callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x4B525156);
    // There is no fixture here to close the instance, and it has to happen before library is
    // destroyed at the end of the test.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
