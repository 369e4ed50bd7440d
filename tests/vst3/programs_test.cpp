// The host's view of parameters and programs: what each parameter declares,
// its texts both ways and plain ranges, the 33 programs as a program list,
// and a program chosen from the host's menu as the editor's preset menu
// chooses one (the working-program rule included), sounding as the VST 2
// build does.
#include "tests/vst3/test_plugin.h"

#include "platform/vst3/wide_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace vst3;
using vst3test::Channels;
using vst3test::ParameterChanges;
using vst3test::Vst3Instance;

using namespace vst3test::parameter_ids;

class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(bundle.factory, nullptr) << bundle.problem;
        ASSERT_TRUE(vst3.ready());
        ASSERT_NE(vst3.units, nullptr);
    }
    std::string programName(int32 index) {
        char16 name[128] = {};
        EXPECT_EQ(vst3.units->getProgramName(1, index, name), kResultOk);
        return fromWide(name, 128);
    }
    std::string valueText(ParamID id, double value) {
        char16 text[128] = {};
        if (vst3.controller->getParamStringByValue(id, value, text) != kResultOk) {
            return "(refused)";
        }
        return fromWide(text, 128);
    }

    vst3test::Bundle bundle;
    Vst3Instance vst3{bundle.factory};
};

TEST_F(ProgramsTest, DeclaresEachParameterForHosts) {
    struct Expected {
        ParamID id;
        const char* title;
        const char* units;
        int32 stepCount;
        double defaultValue;
        int32 flags;
    };
    const Expected expected[] = {
        {kProcessId, "Process", "", 2, 1.0, kCanAutomate | kIsList},
        {kRatioId, "Ratio", "", 6, 0.5, kCanAutomate | kIsList},
        {kTimeId, "Time", "", 0, 0.5, kCanAutomate},
        {kCompressionId, "Compression", "", 0, 0.5, kCanAutomate},
        {kOutputId, "Output", "dB", 0, 0.0, kCanAutomate},
        {kBypassId, "Bypass", "", 1, 0.0, kCanAutomate | kIsBypass},
        {kProgramId, "Program", "", 32, 0.0, kIsProgramChange | kIsList},
        {kGainReductionId, "Gain Reduction", "dB", 0, 0.0, kIsReadOnly},
    };
    ASSERT_EQ(vst3.controller->getParameterCount(), 8);
    for (int32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].title);
        ParameterInfo info{};
        ASSERT_EQ(vst3.controller->getParameterInfo(i, &info), kResultOk);
        EXPECT_EQ(info.id, expected[i].id);
        EXPECT_EQ(fromWide(info.title, 128), expected[i].title);
        EXPECT_EQ(fromWide(info.units, 128), expected[i].units);
        EXPECT_EQ(info.stepCount, expected[i].stepCount);
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, expected[i].defaultValue);
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_EQ(info.flags, expected[i].flags);
        // A new instance holds its defaults.
        EXPECT_DOUBLE_EQ(vst3.controller->getParamNormalized(info.id), expected[i].defaultValue);
    }
    ParameterInfo info{};
    EXPECT_EQ(vst3.controller->getParameterInfo(8, &info), kInvalidArgument);
    EXPECT_EQ(vst3.controller->getParameterInfo(0, nullptr), kInvalidArgument);
}

TEST_F(ProgramsTest, ShowsAndReadsValuesAsTheVst2BuildShowsThem) {
    struct Case {
        ParamID id;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {kProcessId, 0.0, "Off"},         {kProcessId, 0.5, "Clear"},      {kProcessId, 1.0, "Valve"},
        {kRatioId, 0.0, "1.2:1"},         {kRatioId, 3.0 / 6, "3:1"},      {kRatioId, 1.0, "10:1"},
        {kTimeId, 0.0, "0.00"},           {kTimeId, 0.35, "3.50"},         {kTimeId, 1.0, "10.00"},
        {kCompressionId, 0.775, "7.75"},  {kCompressionId, 1.0, "10.00"},  {kOutputId, 0.15, "4.50"},
        {kOutputId, 1.0, "30.00"},        {kBypassId, 0.0, "Off"},         {kBypassId, 1.0, "On"},
        {kGainReductionId, 0.25, "10.0"}, {kProgramId, 16.0 / 32, "Kick"}, {kProgramId, 0.0, "Current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(valueText(c.id, c.value), c.text);
        std::u16string typed(c.text, c.text + std::char_traits<char>::length(c.text));
        double read = -1;
        ASSERT_EQ(vst3.controller->getParamValueByString(c.id, typed.data(), &read), kResultOk);
        // The value the editor's control stores for that mark: a float.
        EXPECT_EQ(read, static_cast<double>(static_cast<float>(c.value)));
    }
    // Display rounding as the VST 2 build's: between steps, to the nearest.
    EXPECT_EQ(valueText(kProcessId, 0.2499), "Off");
    EXPECT_EQ(valueText(kProcessId, 0.25), "Clear");
    EXPECT_EQ(valueText(kCompressionId, 0.512), "5.00");
    EXPECT_EQ(valueText(999, 0.5), "(refused)");
    EXPECT_EQ(valueText(kTimeId, std::nan("")), "(refused)");

    struct Typed {
        ParamID id;
        std::u16string text;
        bool accepted;
        double value;
    };
    const Typed typed[] = {
        {kRatioId, u"6", true, 5.0 / 6},
        {kProcessId, u" valve ", true, 1.0},
        {kOutputId, u"12 dB", true, 12.0 / 30},
        {kOutputId, u"45", true, 1.0},
        {kTimeId, u"-3", true, 0.0},
        {kTimeId, u"", false, 0},
        {kTimeId, u"abc", false, 0},
        {kCompressionId, u"nan", false, 0},
        {kCompressionId, u"5x", false, 0},
        {kRatioId, u"7:1", false, 0},
        {kProgramId, u"No such program", false, 0},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(fromWide(t.text.c_str(), 128));
        std::u16string text = t.text;
        double read = -1;
        const tresult result = vst3.controller->getParamValueByString(t.id, text.data(), &read);
        EXPECT_EQ(result == kResultOk, t.accepted);
        if (t.accepted) {
            EXPECT_EQ(read, static_cast<double>(static_cast<float>(t.value)));
        }
    }
}

TEST_F(ProgramsTest, PlainRangesFollowTheSteps) {
    struct Case {
        ParamID id;
        double top;  // the plain value of 1
    };
    const Case cases[] = {{kProcessId, 2}, {kRatioId, 6},  {kTimeId, 10},    {kCompressionId, 10},
                          {kOutputId, 30}, {kBypassId, 1}, {kProgramId, 32}, {kGainReductionId, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(vst3.controller->normalizedParamToPlain(c.id, 0.0), 0.0);
        EXPECT_EQ(vst3.controller->normalizedParamToPlain(c.id, 1.0), c.top);
        EXPECT_EQ(vst3.controller->normalizedParamToPlain(c.id, 7.0), c.top) << "clamped";
        EXPECT_DOUBLE_EQ(vst3.controller->plainParamToNormalized(c.id, c.top), 1.0);
    }
    // Steps are the engine's: Ratio 0.3 is step 2 (2:1), as the sound has it.
    EXPECT_EQ(vst3.controller->normalizedParamToPlain(kRatioId, 0.3), 2.0);
    EXPECT_EQ(vst3.controller->plainParamToNormalized(kRatioId, 2.4), 2.0 / 6);
    EXPECT_EQ(vst3.controller->normalizedParamToPlain(kTimeId, std::nan("")), 0.0);
    EXPECT_EQ(vst3.controller->plainParamToNormalized(999, 3.0), 0.0);
}

TEST_F(ProgramsTest, ListsTheProgramsByName) {
    UnitInfo unit{};
    ASSERT_EQ(vst3.units->getUnitCount(), 1);
    ASSERT_EQ(vst3.units->getUnitInfo(0, &unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ProgramListInfo list{};
    ASSERT_EQ(vst3.units->getProgramListCount(), 1);
    ASSERT_EQ(vst3.units->getProgramListInfo(0, &list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(list.programCount, 33);
    const std::pair<int32, const char*> names[] = {
        {0, "Current"}, {1, "Default"}, {11, "Glue Things Together"}, {16, "Kick"}, {32, "Bus Comp 3"}};
    for (const auto& [index, name] : names) {
        EXPECT_EQ(programName(index), name);
    }
    char16 name[128];
    EXPECT_EQ(vst3.units->getProgramName(1, 33, name), kInvalidArgument);
    EXPECT_EQ(vst3.units->getProgramName(2, 0, name), kInvalidArgument);
    EXPECT_EQ(vst3.units->getProgramListInfo(1, &list), kInvalidArgument);
}

TEST_F(ProgramsTest, ChoosingAProgramFollowsTheWorkingProgramRuleAndSoundsAsTheVst2Build) {
    ASSERT_EQ(vst3.start(44100, kSample32), kResultOk);
    vst3test::Vst2Instance vst2(44100, false);
    ASSERT_TRUE(vst2.ready());
    Channels<float> viaVst3 = vst3test::testSignal<float>(2, 8192, 44100, 0.7);
    Channels<float> viaVst2 = viaVst3;

    // The host's preset menu: the program change at offset 0 to the
    // processor, and the same value to the controller.
    ParameterChanges in;
    ParameterChanges out;
    in.add(kProgramId, 0, 16.0 / 32);
    vst3.process(viaVst3, 0, 4096, &in, &out);
    ASSERT_EQ(vst3.controller->setParamNormalized(kProgramId, 16.0 / 32), kResultOk);
    vst2.selectProgram(16);
    vst2.process(viaVst2, 0, 4096);
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < 4096; ++i) {
            ASSERT_EQ(viaVst3[c][i], viaVst2[c][i]) << "channel " << c << ", sample " << i;
        }
    }

    // The processor tells the host Kick's values: Process 1, Ratio 3/6,
    // Time 0.3, Compression 0.5, Output 0.133.
    const std::pair<ParamID, float> kick[] = {
        {kProcessId, 1.0f}, {kRatioId, 3.0f / 6}, {kTimeId, 0.3f}, {kCompressionId, 0.5f}, {kOutputId, 0.133f}};
    for (const auto& [id, value] : kick) {
        SCOPED_TRACE(id);
        const vst3test::ValueQueue* queue = out.find(id);
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queue->points.back().value, static_cast<double>(value));
        EXPECT_EQ(queue->points.back().offset, 0);
        EXPECT_EQ(vst3.controller->getParamNormalized(id), static_cast<double>(value));
    }
    EXPECT_TRUE(vst3.handler.restarts.empty()) << "a host may hold its lock while it applies a preset";
    EXPECT_EQ(programName(0), "Kick");
    EXPECT_EQ(vst3.controller->getParamNormalized(kProgramId), 16.0 / 32);

    // An edit is written through into Kick and the working program, and
    // choosing Kick again brings the edited value back.
    ParameterChanges edit;
    edit.add(kOutputId, 0, 0.5);
    edit.add(kProgramId, 100, 1.0 / 32);
    edit.add(kProgramId, 200, 16.0 / 32);
    out.clear();
    vst3.process(viaVst3, 4096, 4096, &edit, &out);
    const vst3test::ValueQueue* output = out.find(kOutputId);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->points.back().value, 0.5);
    EXPECT_EQ(output->points.back().offset, 200);
    vst3test::MemoryStream stream(vst3.state());
    ASSERT_EQ(vst3.controller->setComponentState(&stream), kResultOk);
    EXPECT_EQ(vst3.controller->getParamNormalized(kOutputId), 0.5);
    EXPECT_EQ(programName(16), "Kick");
    EXPECT_EQ(programName(0), "Kick");
}

}  // namespace
