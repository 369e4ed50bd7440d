// The host library against the built plug-in and against plug-in files
// that fail: loading, what the callback records, programs, parameter texts.
#include "tools/host/host_error.h"
#include "tools/host/parameter_text_lookup.h"
#include "tools/host/plugin_instance.h"
#include "tools/host/program_catalog.h"
#include "tools/host/text_matching.h"
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives the message of the HostError, or an empty string when the file loads. Any other exception
// passes through and fails the test.
std::string loadError(const std::filesystem::path& file) {
    try {
        PluginInstance plugin(file);
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

TEST(PluginInstanceLoad, EachBrokenFileGivesItsOwnClearError) {
    const ScratchFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything tries to load it.
    std::ofstream(folder / "text.so") << "not a library";
    const struct {
        std::filesystem::path file;
        const char* expected;
    } cases[] = {
        {folder / "missing.so", "no such file"},     {folder.path(), "it is a folder"},
        {folder / "text.so", "cannot load plug-in"}, {FAKE_NO_ENTRY_PATH, "exports neither VSTPluginMain nor main"},
        {FAKE_NULL_ENTRY_PATH, "created no effect"}, {FAKE_BAD_MAGIC_PATH, "bad magic"},
    };
    // Each message must hold both the reason and the file's name, so a user who passed several
    // files can tell which one failed.
    for (const auto& c : cases) {
        const std::string message = loadError(c.file);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.file << ": " << message;
        EXPECT_NE(message.find(c.file.filename().string()), std::string::npos) << message;
    }
}

// GoogleTest builds a new fixture for each test, so every test loads its own instance and no
// parameter or program change carries over.
class QuorvalInstance : public ::testing::Test {
protected:
    PluginInstance plugin{QUORVAL_PLUGIN_PATH};

    // Leaves out the pin queries and keeps the remaining calls in order, so a test can find a call
    // by its position.
    std::vector<RecordedHostCall> notifications() {
        std::vector<RecordedHostCall> kept;
        for (const RecordedHostCall& call : plugin.hostCalls()) {
            if (call.opcode != audioMasterPinConnected) {
                kept.push_back(call);
            }
        }
        return kept;
    }
};

TEST_F(QuorvalInstance, IsCreatedThroughItsEntryAfterAskingTheHostVersion) {
    const std::vector<RecordedHostCall> calls = plugin.hostCalls();
    ASSERT_FALSE(calls.empty());
    // The version query must be the very first call recorded, ahead of anything else the plug-in
    // asks while it is created.
    EXPECT_EQ(calls.front().opcode, audioMasterVersion);
    EXPECT_EQ(plugin.uniqueId(), fourCharId('K', 'R', 'Q', 'V'));
    EXPECT_EQ(plugin.numInputs(), 2);
    EXPECT_EQ(plugin.numOutputs(), 2);
    EXPECT_EQ(plugin.numParams(), 12);
    EXPECT_TRUE(plugin.canProcessDouble());
    EXPECT_EQ(plugin.effectName(), "KRV Quorval");
}

TEST_F(QuorvalInstance, ProcessesMonoAndStereoAndAsksForItsPins) {
    plugin.setSampleRate(48000.0);
    plugin.setBlockSize(64);
    // One instance is switched from mono to stereo. Two channel pointers are passed both times, so
    // the arrays are valid for either arrangement.
    for (const int channels : {1, 2}) {
        ASSERT_TRUE(plugin.setSpeakerArrangement(channels, channels));
        std::vector<double> left(64, 0.5), right(64, -0.5), outLeft(64), outRight(64);
        double* inputs[] = {left.data(), right.data()};
        double* outputs[] = {outLeft.data(), outRight.data()};
        plugin.resume();
        // Cleared after resume, so a pin query found below must come from the processing call
        // itself.
        plugin.clearHostCalls();
        plugin.processDoubleReplacing(inputs, outputs, 64);
        plugin.suspend();
        // The outputs start at zero, so a non-zero last sample shows that the block was processed
        // to its end.
        EXPECT_NE(outLeft[63], 0.0) << channels << " channel(s)";
        const std::vector<RecordedHostCall> calls = plugin.hostCalls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [](const RecordedHostCall& call) { return call.opcode == audioMasterPinConnected; }));
    }
}

TEST_F(QuorvalInstance, SelectingALibraryProgramNotifiesTheHostOfEveryParameter) {
    plugin.clearHostCalls();
    // "kick" must match the whole name "Kick" regardless of case, not "Kick Fattener" or "Kick 2",
    // which also begin with it.
    selectProgram(plugin, findProgram(plugin, "kick"));
    EXPECT_EQ(plugin.programName(), "Kick");
    const std::vector<RecordedHostCall> calls = notifications();
    // Four calls for each of 12 parameters make 48. More may follow, so this is a lower bound; it
    // also keeps the indexing below in range.
    ASSERT_GE(calls.size(), 48u);
    for (int parameter = 0; parameter < 12; ++parameter) {
        // Parameter 3, for example, takes calls 12 to 15: begin, two automations, end.
        const std::size_t at = 4 * static_cast<std::size_t>(parameter);
        EXPECT_EQ(calls[at].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[at + 1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[at + 2].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[at + 3].opcode, audioMasterEndEdit);
        EXPECT_EQ(calls[at + 3].index, parameter);
    }
}

TEST_F(QuorvalInstance, ProgramCatalogListsTheLibraryAndFindsByIndexOrName) {
    const std::vector<ProgramEntry> programs = listPrograms(plugin);
    ASSERT_EQ(programs.size(), 33u);
    EXPECT_EQ(programs[1].name, "Default");
    EXPECT_EQ(programs[30].name, "Bus Comp 1");
    // Case and surrounding spaces don't count in a name. A text that is a number, like "14" below,
    // picks the program by index.
    EXPECT_EQ(findProgram(plugin, "  make IT pump "), 14);
    EXPECT_EQ(findProgram(plugin, "14"), 14);
    EXPECT_EQ(findProgram(plugin, "4k"), 29);  // a name, though it starts with a digit
    // Indices end at 32, so 33 is the first one refused.
    EXPECT_THROW(findProgram(plugin, "33"), HostError);
    EXPECT_THROW(findProgram(plugin, "No Such Program"), HostError);
}

TEST_F(QuorvalInstance, DisplayTextsTurnIntoTheValuesThatShowThem) {
    // Display text comes first: "5.00" is what Time shows at 0.5. "0.35" is no text Time ever
    // shows, so it is read as the normalised value 0.35, which displays as "3.50". Output's "6.00"
    // out of 30.00 gives 0.2, that is 12/60.
    const struct {
        const char* parameter;
        const char* typed;
        float expected;
        const char* shown;
    } cases[] = {
        {"Ratio", "4:1", 4.0f / 6.0f, "4:1"},
        {"Ratio", "10:1", 1.0f, "10:1"},
        {"Ratio", "1.2:1", 0.0f, "1.2:1"},
        {"Process", "clear", 0.5f, "Clear"},
        {"Process", "Valve", 1.0f, "Valve"},
        {"Output", "6.00", 12.0f / 60.0f, "6.00"},
        {"Time", "5.00", 0.5f, "5.00"},
        {"Compression", "2.50", 0.25f, "2.50"},
        // No such display text: normalised numbers.
        {"Time", "0.35", 0.35f, "3.50"},
        {"Output", "0", 0.0f, "0.00"},
    };
    for (const auto& c : cases) {
        const int index = findParameterByName(plugin, c.parameter);
        const float before = plugin.getParameter(index);
        const float value = parameterValueFromText(plugin, index, c.typed);
        // The tolerance allows for a value that is close but not bit-equal. The display check
        // below decides whether it is the right one.
        EXPECT_NEAR(value, c.expected, 1e-4) << c.parameter << "=" << c.typed;
        EXPECT_EQ(plugin.getParameter(index), before) << "the lookup must leave the value alone";
        plugin.setParameter(index, value);
        EXPECT_EQ(trimmed(plugin.parameterDisplay(index)), c.shown) << c.parameter << "=" << c.typed;
    }
}

TEST_F(QuorvalInstance, UnknownNamesAndValuesAreRefusedWithTheChoices) {
    // The parameter's name is looked up inside the try as well, so an unknown name and an unknown
    // value both come back as a message.
    const auto errorOf = [&](const char* parameter, const char* text) -> std::string {
        try {
            parameterValueFromText(plugin, findParameterByName(plugin, parameter), text);
        } catch (const HostError& error) {
            return error.what();
        }
        return "";
    };
    EXPECT_NE(errorOf("Ratio", "5:1").find("\"4:1\", \"6:1\""), std::string::npos);
    // Time shows "1.50", not "1.5", so this text counts as a normalised number and lies above 1.
    EXPECT_NE(errorOf("Time", "1.5").find("out of range"), std::string::npos);
    EXPECT_NE(errorOf("Output", "-0.1").find("out of range"), std::string::npos);
    EXPECT_NE(errorOf("Process", "Warm").find("\"Off\", \"Clear\", \"Valve\""), std::string::npos);
    // There is no parameter "Attack", so the message must list the names that exist, Compression
    // among them.
    EXPECT_NE(errorOf("Attack", "1").find("Compression"), std::string::npos);
}

TEST_F(QuorvalInstance, DisplayNumbersTakeTheNearestStepAndSayWhenTheyMovedOne) {
    // Here a number is always meant in display units: "1" for Time is 1.00 on the display, not the
    // normalised maximum. 1.3 lies between 1.00 and 1.50 and is nearer to 1.50, so it moves and is
    // marked as snapped. Another spelling of the same number, such as " 10 ", is not.
    const struct {
        const char* parameter;
        const char* typed;
        const char* shown;
        bool snapped;
    } cases[] = {
        {"Time", "1", "1.00", false},         {"Time", "1.00", "1.00", false},
        {"Time", " 10 ", "10.00", false},     {"Time", "1.3", "1.50", true},
        {"Time", "1.2", "1.00", true},        {"Time", "1.25", "1.00", true},  // halfway: the lower step
        {"Compression", "2.6", "2.50", true}, {"Output", "29.9", "30.00", true},
        {"Output", "0", "0.00", false},       {"Ratio", "4:1", "4:1", false},
        {"Process", "valve", "Valve", false},
    };
    for (const auto& c : cases) {
        // Names the case in every failure below, since the checks share their lines across all
        // rows.
        SCOPED_TRACE(std::string(c.parameter) + "=" + c.typed);
        const int index = findParameterByName(plugin, c.parameter);
        const float before = plugin.getParameter(index);
        const DisplayChoice choice = parameterValueFromDisplay(plugin, index, c.typed);
        EXPECT_EQ(choice.shown, c.shown);
        EXPECT_EQ(choice.snapped, c.snapped);
        EXPECT_EQ(plugin.getParameter(index), before) << "the lookup must leave the value alone";
        plugin.setParameter(index, choice.value);
        EXPECT_EQ(trimmed(plugin.parameterDisplay(index)), c.shown);
    }
}

TEST_F(QuorvalInstance, DisplayAndNormalisedValuesOutOfRangeNameTheRange) {
    // The flag chooses the reading: normalised from 0 to 1, or display units. Only the message
    // matters, so the resulting value is dropped.
    const auto errorOf = [&](const char* parameter, const char* text, bool normalised) -> std::string {
        try {
            const int index = findParameterByName(plugin, parameter);
            normalised ? parameterValueFromNormalised(plugin, index, text)
                       : parameterValueFromDisplay(plugin, index, text).value;
        } catch (const HostError& error) {
            return error.what();
        }
        return "";
    };
    // The same 10.5 would be out of range either way, but the message must give the limits in the
    // units the user typed.
    EXPECT_NE(errorOf("Time", "10.5", false).find("goes from 0.00 to 10.00"), std::string::npos);
    EXPECT_NE(errorOf("Output", "-1", false).find("goes from 0.00 to 30.00"), std::string::npos);
    EXPECT_NE(errorOf("Ratio", "5:1", false).find("\"4:1\", \"6:1\""), std::string::npos);
    // A bare "4" is not completed to "4:1": Ratio's texts are not plain numbers, so no nearest
    // step is taken.
    EXPECT_NE(errorOf("Ratio", "4", false).find("not a value"), std::string::npos);
    EXPECT_NE(errorOf("Time", "1.5", true).find("from 0 to 1"), std::string::npos);
    EXPECT_NE(errorOf("Time", "-0.01", true).find("from 0 to 1"), std::string::npos);
    // A valid normalised number raises no error, which shows that the empty string means success.
    EXPECT_EQ(errorOf("Time", "0.42", true), "");
}

}  // namespace
