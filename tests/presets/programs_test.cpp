// The program table: names and values of one program, the factory contents,
// the write-through of parameter changes and what selecting a program does.
#include "plugin/autocomp.h"
#include "presets/cprogram.h"
#include "presets/factory_programs.h"
#include "tests/plugin/recording_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// getName fills a buffer the caller owns, so it needs 25 bytes: up to 24 characters and the
// terminator. Returning a std::string lets EXPECT_EQ compare text rather than pointers.
std::string nameOf(const CProgram& program) {
    char name[25];
    program.getName(name);
    return name;
}

TEST(CProgram, StartsAsInit) {
    CProgram program;
    EXPECT_EQ(nameOf(program), "init");
    // Only values 0, 4 and 5 start away from zero. 1 and 0.5 are exact in binary, so comparing
    // floats with EXPECT_EQ is sound here.
    const float expected[12] = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(program.getParameter(i), expected[i]);
    }
}

TEST(CProgram, CutsNamesToTwentyFourCharacters) {
    CProgram program;
    // Both sides of the limit: 24 characters fit whole, while the 25-character name below loses
    // its last "!".
    program.setName("exactly twenty-four char");
    EXPECT_EQ(nameOf(program), "exactly twenty-four char");
    program.setName("twenty-five characters!!!");
    EXPECT_EQ(nameOf(program), "twenty-five characters!!");
    program.setName("");
    EXPECT_EQ(nameOf(program), "");
    // Null is accepted like any other argument. The name was empty before the call and must be
    // empty after it.
    program.setName(nullptr);
    EXPECT_EQ(nameOf(program), "");
}

TEST(CProgram, ClampsValuesAndIgnoresBadIndices) {
    CProgram program;
    const struct {
        float in, stored;
    } cases[] = {{1.5f, 1.0f},     {-0.2f, 0.0f},     {0.3f, 0.3f}, {NAN, 0.3f},
                 {INFINITY, 0.3f}, {-INFINITY, 0.3f}, {1.0f, 1.0f}, {NAN, 1.0f}};  // not finite: kept
    for (const auto& c : cases) {
        program.setParameter(7, c.in);
        EXPECT_EQ(program.getParameter(7), c.stored) << c.in;
    }
    program.setParameter(12, 0.7f);
    program.setParameter(-1, 0.7f);
    EXPECT_EQ(program.getParameter(12), -1.0f);
    EXPECT_EQ(program.getParameter(-1), -1.0f);
}

// The shipped programs as the plug-in's documentation lists them: Ratio as
// a step k out of 6, every value the nearest float to the number shown.
struct ShippedProgram {
    const char* name;
    float process, ratio, time, compression, output;
};
// Divides in float, so k(5) is the float nearest to 5/6. The table is compared for exact equality,
// and a rounded decimal such as 0.833f would not match.
constexpr float k(int step) { return static_cast<float>(step) / 6.0f; }
// A row's position is its program index, so the order matters: the tests below select 16 and
// expect "Kick", and select 3 and expect an Output of 0.15.
const ShippedProgram kShipped[33] = {
    {"Current", 1, k(3), 0.5f, 0.5f, 0},
    {"Default", 1, k(3), 0.5f, 0.5f, 0},
    {"CompressLite1", 1, k(0), 0.5f, 0.5f, 0.15f},
    {"CompressLite2", 1, k(1), 0.5f, 0.5f, 0.15f},
    {"CompressMed1", 1, k(2), 0.5f, 0.5f, 0.15f},
    {"CompressMed2", 1, k(3), 0.5f, 0.5f, 0.15f},
    {"CompressHeavy1", 1, k(4), 0.5f, 0.5f, 0.15f},
    {"CompressHeavy2", 1, k(5), 0.5f, 0.5f, 0.15f},
    {"SlowLim", 1, k(6), 0.5f, 0.5f, 0.1f},
    {"FastLim", 1, k(6), 0.2f, 0.5f, 0.1f},
    {"Leveller", 1, k(3), 0.8f, 0.75f, 0.3f},
    {"Glue Things Together", 1, k(3), 0.6f, 0.375f, 0.133f},
    {"Hats Smasher", 1, k(6), 0, 0.775f, 0.425f},
    {"Kick Fattener", 1, k(5), 0.15f, 0.5f, 0.25f},
    {"Make it Pump", 1, k(2), 0, 0.65f, 0.183f},
    {"Snare Puncher", 1, k(5), 0.35f, 0.375f, 0.166f},
    {"Kick", 1, k(3), 0.3f, 0.5f, 0.133f},
    {"Pop Rock Vocal", 1, k(3), 0.8f, 0.75f, 0.3f},
    {"Room Ambience", 1, k(4), 0.7f, 0.275f, 0.166f},
    {"Snare Bottom", 1, k(3), 0.35f, 0.225f, 0.133f},
    {"Snare Piccolo Top 1", 1, k(4), 0.6f, 0.3f, 0.183f},
    {"Snare Piccolo Top 2", 1, k(3), 0.4f, 0.5f, 0.216f},
    {"Stereo Drums Over", 1, k(4), 0.55f, 0.6f, 0.233f},
    {"Stereo Toms", 1, k(4), 0.5f, 0.625f, 0.233f},
    {"Vox", 0.5f, k(3), 0.35f, 0.5f, 0.1f},
    {"Genty Wips", 1, k(0), 0.1f, 0.325f, 0},
    {"Punchy Kick", 1, k(6), 0.45f, 0.575f, 0.15f},
    {"Kick 2", 1, k(5), 0.35f, 0.4f, 0.133f},
    {"Loud Bass", 1, k(3), 0.15f, 0.675f, 0.2f},
    {"4k", 1, k(2), 0.35f, 0.575f, 0.083f},
    {"Bus Comp 1", 0.5f, k(2), 0.4f, 0.525f, 0.116f},
    {"Bus Comp 2", 0.5f, k(5), 0.25f, 0.525f, 0.083f},
    {"Bus Comp 3", 1, k(2), 0.15f, 0.625f, 0.083f},
};

TEST(FactoryPrograms, HoldTheShippedSounds) {
    // The factory contents are read from a newly built effect, before any selection or edit could
    // write into programs.
    AutoComp effect(nullptr);
    std::set<std::string> names;
    for (int i = 0; i < 33; ++i) {
        const CProgram& program = *effect.getProgramAt(i);
        const ShippedProgram& shipped = kShipped[i];
        names.insert(nameOf(program));
        EXPECT_EQ(nameOf(program), shipped.name) << "program " << i;
        EXPECT_EQ(program.getParameter(0), shipped.process) << "Process of program " << i;
        EXPECT_EQ(program.getParameter(2), shipped.ratio) << "Ratio of program " << i;
        EXPECT_EQ(program.getParameter(4), shipped.time) << "Time of program " << i;
        EXPECT_EQ(program.getParameter(5), shipped.compression) << "Compression of program " << i;
        EXPECT_EQ(program.getParameter(6), shipped.output) << "Output of program " << i;
        // The table has no column for these seven values, so a factory program must hold exactly 0
        // in each.
        for (int spare : {1, 3, 7, 8, 9, 10, 11}) {
            EXPECT_EQ(program.getParameter(spare), 0.0f) << "program " << i;
        }
        // Ratio values are exact steps k/6.
        const float ratio = program.getParameter(2);
        // Multiplying by 6 and rounding recovers the step: 0.8333 gives 5, and 5/6 must be the
        // very same float. A value between steps, such as 0.8, also rounds to 5 but fails the
        // comparison.
        EXPECT_EQ(ratio, static_cast<float>(std::lround(ratio * 6.0f)) / 6.0f) << "program " << i;
    }
    EXPECT_EQ(names.size(), 33u);  // every program has a name of its own
}

// Members are built in order and destroyed in reverse, so the host exists before the effect can
// call back and outlives it.
class PresetSystemTest : public ::testing::Test {
protected:
    RecordingHost host;
    AutoComp effect{RecordingHost::callback};
};

TEST_F(PresetSystemTest, ParameterChangesWriteThroughIntoTheSelectedProgramAndProgramZero) {
    effect.selectProgram(16);  // "Kick"
    // One change must reach two stored programs, the selected one and program 0. Program 1 stands
    // for the others and keeps its factory Output of 0.
    effect.setParameter(6, 0.8f);
    EXPECT_EQ(effect.getProgramAt(16)->getParameter(6), 0.8f);
    EXPECT_EQ(effect.getProgramAt(0)->getParameter(6), 0.8f);
    EXPECT_EQ(effect.getProgramAt(1)->getParameter(6), 0.0f);

    // Selecting 3 loads its factory Output of 0.15 into the effect. The 0.8 written earlier
    // survives in program 16 and comes back when that is selected again.
    effect.selectProgram(3);
    EXPECT_EQ(effect.getParameter(6), 0.15f);
    effect.selectProgram(16);  // the edit is kept, not the factory value
    EXPECT_EQ(effect.getParameter(6), 0.8f);
}

TEST_F(PresetSystemTest, SelectingAProgramMakesItTheWorkingProgram) {
    effect.selectProgram(16);
    EXPECT_EQ(effect.getCurrentProgramIndex(), 16);
    char name[32];
    effect.getProgramName(name);
    EXPECT_STREQ(name, "Kick");
    for (int i = 0; i < 12; ++i) {
        // After a selection three copies must agree value by value: the effect's live parameters,
        // program 0 and the selected program.
        EXPECT_EQ(effect.getParameter(i), effect.getProgramAt(16)->getParameter(i));
        EXPECT_EQ(effect.getProgramAt(0)->getParameter(i), effect.getProgramAt(16)->getParameter(i));
    }
    // Selecting program 0 re-applies the working program unchanged.
    effect.selectProgram(0);
    // Program 0 took over the name and values of "Kick" at the earlier selection, so they stay in
    // force; 0.3 is that program's Time.
    effect.getProgramName(name);
    EXPECT_STREQ(name, "Kick");
    EXPECT_EQ(effect.getParameter(4), 0.3f);
}

TEST_F(PresetSystemTest, HostSetProgramWritesProgramZeroThroughIntoTheSelection) {
    effect.selectProgram(5);
    // Writing to the CProgram directly bypasses the effect's write-through, so program 5 keeps its
    // factory 0.5 until the next call.
    effect.getProgramAt(0)->setParameter(5, 0.9f);  // program 0 differs only in memory
    effect.setProgram(0);
    // setProgram(0) loads program 0 into the effect and also copies it into program 5, the one
    // selected before. Without that copy the two stored programs would drift apart.
    EXPECT_EQ(effect.getParameter(5), 0.9f);
    EXPECT_EQ(effect.getProgramAt(5)->getParameter(5), 0.9f);
}

TEST_F(PresetSystemTest, NamesGoToTheSelectedProgramAndProgramZero) {
    effect.selectProgram(7);
    // Forgets what construction and selection recorded, so the checks below see only the calls
    // made by renaming.
    host.calls.clear();
    char hostName[] = "From the host, with a long tail";
    effect.setProgramName(hostName);
    EXPECT_STREQ(effect.getProgramAt(7)->name(), "From the host, with a lo");
    EXPECT_STREQ(effect.getProgramAt(0)->name(), "From the host, with a lo");
    // A name set by the host is not reported back to it. One set through renameCurrentProgram is,
    // with a single display update.
    EXPECT_TRUE(host.notifications().empty());

    effect.renameCurrentProgram("Edited in the editor bar");
    EXPECT_STREQ(effect.getProgramAt(7)->name(), "Edited in the editor bar");
    ASSERT_EQ(host.notifications().size(), 1u);
    EXPECT_EQ(host.notifications()[0].opcode, audioMasterUpdateDisplay);
}

// The first automation call carries the clamped value, 1.0, and the second the raw 1.5. Both must
// lie between begin and end, so the order of all four calls is checked.
TEST_F(PresetSystemTest, SetParameterNotifyBracketsTwoAutomationCalls) {
    host.calls.clear();
    effect.setParameterNotify(5, 1.5f);
    const auto calls = host.notifications();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].opt, 1.0f);  // what the effect now holds
    EXPECT_EQ(calls[2].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[2].opt, 1.5f);  // what was asked for
    EXPECT_EQ(calls[3].opcode, audioMasterEndEdit);
}

// With no callback, the notifications that changing a parameter or renaming would send must be
// skipped, while the change itself still takes effect.
TEST(PresetSystem, WorksWithoutAHostCallback) {
    AutoComp effect(nullptr);
    effect.selectProgram(9);
    effect.setParameterNotify(2, 0.0f);
    effect.renameCurrentProgram("quiet");
    EXPECT_STREQ(effect.getProgramAt(9)->name(), "quiet");
}

}  // namespace

// What a host or a control takes for a parameter's default is the
// "Default" program's value.
TEST(ParameterTable, DefaultsAreTheDefaultProgramsValues) {
    CProgram standard;
    applyFactoryProgram(kFactoryPrograms[1], standard);
    ASSERT_STREQ(standard.name(), "Default");
    for (const quorval::ParameterDescription& parameter : quorval::kParameters) {
        EXPECT_EQ(parameter.defaultValue, standard.getParameter(parameter.index)) << parameter.index;
    }
}
