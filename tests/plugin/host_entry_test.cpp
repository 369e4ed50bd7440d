// The plug-in as a host meets it: the built KRVQuorval.so loaded with dlopen,
// created through VSTPluginMain with a recording host callback, and driven
// only through the AEffect record.
#include "aeffect.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr VstInt32 kVendorRequest = fourCharId('K', 'R', 'Q', 'V');

struct Library {
    void* handle = dlopen(QUORVAL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    VstPluginMainProc entry(const char* name) const {
        return reinterpret_cast<VstPluginMainProc>(dlsym(handle, name));
    }
};

class HostEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library.handle, nullptr) << dlerror();
        entry = library.entry("VSTPluginMain");
        ASSERT_NE(entry, nullptr);
        effect = entry(RecordingHost::callback);
        ASSERT_NE(effect, nullptr);
        host.calls.clear();
    }
    void TearDown() override {
        if (effect != nullptr) {
            dispatch(effClose);
        }
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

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
    EXPECT_NE(text(effGetVendorString).find('.'), std::string::npos);
    EXPECT_EQ(dispatch(effGetVendorVersion), 1120);
    EXPECT_EQ(dispatch(effGetPlugCategory), 4);
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(effGetTailSize), 0);
    void* chunk = nullptr;
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(dispatch(effSetChunk, 0, 16, &chunk), 0);
    EXPECT_EQ(dispatch(effCanBeAutomated, 5), 0);
    EXPECT_EQ(dispatch(9999), 0);
}

TEST_F(HostEntryTest, AnswersCanDoOnlyForItsOwnCapabilities) {
    const struct {
        const char* text;
        VstIntPtr answer;
    } cases[] = {{"offline", 1},  {"plugAsChannelInsert", 1}, {"mixDryWet", 1},
                 {"1in1out", 1},  {"1in2out", 1},             {"2in2out", 1},
                 {"2in1out", 0},  {"receiveVstMidiEvent", 0}, {"offline ", 0},
                 {"OFFLINE", 0},  {"", 0},
                 {"supportsViewDpiScaling", 1}};
    for (const auto& c : cases) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(dispatch(effCanDo, 0, 0, buffer), c.answer) << '"' << c.text << '"';
    }
}

TEST_F(HostEntryTest, DescribesTwoStereoPinsEachWay) {
    VstPinProperties pin{};
    ASSERT_EQ(dispatch(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "KRV Quorval 2 In");
    EXPECT_EQ(pin.flags, 3);
    ASSERT_EQ(dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "KRV Quorval 1 Out");

    VstPinProperties untouched;
    std::memset(&untouched, 0x33, sizeof untouched);
    VstPinProperties probe = untouched;
    EXPECT_EQ(dispatch(effGetInputProperties, 2, 0, &probe), 0);
    EXPECT_EQ(dispatch(effGetOutputProperties, 2, 0, &probe), 0);
    EXPECT_EQ(dispatch(effGetOutputProperties, -1, 0, &probe), 0);
    EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0);
}

TEST_F(HostEntryTest, AcceptsMonoAndStereoArrangementsOnly) {
    const struct {
        int in, out;
        VstIntPtr accepted;
    } cases[] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 0}, {0, 2, 0}, {6, 6, 0}};
    for (const auto& c : cases) {
        VstSpeakerArrangement in{};
        VstSpeakerArrangement out{};
        in.numChannels = c.in;
        out.numChannels = c.out;
        EXPECT_EQ(dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), c.accepted)
            << c.in << " in, " << c.out << " out";
    }
    EXPECT_EQ(dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 0);
}

TEST_F(HostEntryTest, GivesParameterTextsThroughTheRecord) {
    const char* names[] = {"Process", " ", "Ratio", " ", "Time", "Compression", "Output"};
    for (int i = 0; i < 7; ++i) {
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
    EXPECT_EQ(effect->getParameter(effect, 40), 0.0f);
}

TEST_F(HostEntryTest, ShowsOnlyTheWorkingProgram) {
    EXPECT_EQ(dispatch(effGetProgram), 0);
    EXPECT_EQ(text(effGetProgramName), "Current");

    char name[32] = {};
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 0, 0, name), 1);
    EXPECT_STREQ(name, "Current");
    std::strcpy(name, "untouched");
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 1, 0, name), 0);
    EXPECT_STREQ(name, "untouched");

    char rename[] = "A name longer than twenty-four characters";
    dispatch(effSetProgramName, 0, 0, rename);
    EXPECT_EQ(text(effGetProgramName), "A name longer than twent");

    effect->setParameter(effect, 5, 0.9f);
    dispatch(effSetProgram, 0, 1);  // only program 0 exists for the host
    dispatch(effSetProgram, 0, -1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 5), 0.9f);
    dispatch(effSetProgram, 0, 0);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 5), 0.9f);
}

TEST_F(HostEntryTest, SelectingAProgramTellsTheHostOfEveryParameter) {
    effect->setParameter(effect, 6, 0.9f);
    host.calls.clear();
    ASSERT_EQ(dispatch(effVendorSpecific, kVendorRequest, 2, nullptr, 16.0f), 1);  // "Kick"

    const std::vector<HostCall> calls = host.notifications();
    ASSERT_EQ(calls.size(), 12u * 4 + 1);
    for (int i = 0; i < 12; ++i) {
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

    char name[25] = {};
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 1, name, 32.0f), 1);
    EXPECT_STREQ(name, "Bus Comp 3");
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 1, name, 33.0f), 0);
    EXPECT_EQ(dispatch(effVendorSpecific, kVendorRequest, 2, nullptr, -1.0f), 0);
}

TEST(HostEntry, RefusesAHostWithoutAVersion) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    RecordingHost host;
    host.version = 0;
    for (const char* name : {"VSTPluginMain", "main"}) {
        VstPluginMainProc entry = library.entry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry(RecordingHost::callback), nullptr);
        EXPECT_EQ(entry(nullptr), nullptr);
    }
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front().opcode, audioMasterVersion);
}

TEST(HostEntry, MainIsTheSameEntry) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    RecordingHost host;
    AEffect* effect = library.entry("main")(RecordingHost::callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x4B525156);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
