// The memory slots A and B through the effect: store, recall, what the host
// is told, and recall of slots damaged outside the plug-in.
#include "plugin/autocomp.h"
#include "tests/plugin/recording_host.h"
#include "tests/platform/os/settings_sandbox.h"

#include <array>
#include <bit>
#include <memory>

using namespace quorval;

namespace {

using Values = std::array<float, 12>;

// Runs a real effect against a recording host inside the settings sandbox, so a test can compare
// the effect's values, the stored programs and what the host was told.
class MemorySlots : public SettingsSandbox {
protected:
    // The sandbox is set up before the effect exists, so the effect never runs against settings
    // outside it. Calls made during construction are cleared, leaving only those a test causes.
    void SetUp() override {
        SettingsSandbox::SetUp();
        effect = std::make_unique<AutoComp>(&RecordingHost::callback);
        host.calls.clear();
    }

    Values parameters() {
        Values values{};
        for (int i = 0; i < 12; ++i) {
            values[static_cast<std::size_t>(i)] = effect->getParameter(i);
        }
        return values;
    }

    // Reads the program object rather than the running effect, so a recall that changes one but
    // not the other is noticed.
    static Values programValues(const CProgram& program) {
        Values values{};
        for (int i = 0; i < 12; ++i) {
            values[static_cast<std::size_t>(i)] = program.getParameter(i);
        }
        return values;
    }

    void setAll(const Values& values) {
        for (int i = 0; i < 12; ++i) {
            effect->setParameter(i, values[static_cast<std::size_t>(i)]);
        }
    }

    // Copies the name, so comparisons look at text rather than pointers and a later rename can't
    // alter the result.
    std::string nameOf(int program) { return std::string(effect->getProgramAt(program)->name()); }

    // The automation calls since the last clear, and whether one display
    // refresh came after them and nothing else.
    std::vector<HostCall> automationThenDisplay() {
        std::vector<HostCall> automation;
        const std::vector<HostCall> calls = host.notifications();
        EXPECT_FALSE(calls.empty());
        // An expectation does not stop the function, and back() on an empty vector is undefined,
        // so this returns early.
        if (calls.empty()) {
            return automation;
        }
        EXPECT_EQ(calls.back().opcode, audioMasterUpdateDisplay);
        // Stops before the last call, which was checked above as the display refresh. Everything
        // earlier must be automation, so a refresh in the middle also fails.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << "call " << i;
            automation.push_back(calls[i]);
        }
        return automation;
    }

    // Declared before the effect and so destroyed after it, which keeps the host in place while
    // the effect is torn down.
    RecordingHost host;
    std::unique_ptr<AutoComp> effect;
};

// The two sets differ at every index and neither repeats a value, so a skipped or swapped
// parameter shows up. One sixth has no exact binary form, so exact comparison also demands that
// storing loses no bits.
const Values kStored = {0.5f, 0.3f, 1.0f / 6, 0.7f, 0.85f, 0.125f, 0.9f, 0, 0.01f, 1, 0.42f, 0.999f};
const Values kOther = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 0.05f};

TEST_F(MemorySlots, RecallOfASlotNeverStoredChangesNothingAndTellsTheHostNothing) {
    // Runs the same checks for both slots through member pointers. Neither slot has been stored in
    // the sandbox, so values, name and host must be left alone.
    for (auto recall : {&AutoComp::recallMemoA, &AutoComp::recallMemoB}) {
        const Values before = parameters();
        ((*effect).*recall)();
        EXPECT_EQ(parameters(), before);
        EXPECT_EQ(nameOf(0), "Current");
        EXPECT_TRUE(host.notifications().empty());
    }
}

TEST_F(MemorySlots, RecallBringsBackValuesAndNameIntoTheSelectedProgramAndProgramZero) {
    effect->selectProgram(16);
    setAll(kStored);
    effect->storeMemoA();

    // Replaces values and name after the store, so that finding the old ones again can only be the
    // work of the recall.
    setAll(kOther);
    effect->renameCurrentProgram("Changed");
    // Drops the notifications caused by the setup, so the count of 12 below belongs to the recall
    // alone.
    host.calls.clear();
    effect->recallMemoA();

    EXPECT_EQ(parameters(), kStored);
    // A recall writes the sound to the selected program and to program zero, while the selection
    // itself stays at 16.
    EXPECT_EQ(programValues(*effect->getProgramAt(16)), kStored);
    EXPECT_EQ(programValues(*effect->getProgramAt(0)), kStored);
    EXPECT_EQ(nameOf(16), "Kick");
    EXPECT_EQ(nameOf(0), "Kick");
    EXPECT_EQ(effect->getCurrentProgramIndex(), 16);

    const std::vector<HostCall> automation = automationThenDisplay();
    ASSERT_EQ(automation.size(), 12u) << "plain automation, no begin or end edit";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(automation[static_cast<std::size_t>(i)].index, i);
        EXPECT_EQ(automation[static_cast<std::size_t>(i)].opt, kStored[static_cast<std::size_t>(i)]);
    }
}

TEST_F(MemorySlots, ASoundStoredUnderOneProgramIsRecalledIntoAnother) {
    effect->selectProgram(16);
    effect->storeMemoB();
    // Taken before switching programs, because parameters() follows the selected program.
    const Values kick = parameters();

    effect->selectProgram(3);
    effect->recallMemoB();

    EXPECT_EQ(effect->getCurrentProgramIndex(), 3);
    // The slot holds a sound and not a program number: stored under 16, it lands in program 3,
    // which stays selected.
    EXPECT_EQ(programValues(*effect->getProgramAt(3)), kick);
    EXPECT_EQ(nameOf(3), "Kick");
    EXPECT_EQ(nameOf(0), "Kick");
    EXPECT_EQ(nameOf(16), "Kick") << "the stored program itself is untouched";
}

TEST_F(MemorySlots, ASecondInstanceRecallsWhatTheFirstStoredAndTheSlotsAreApart) {
    setAll(kStored);
    effect->setCurrentProgramName("Slot A sound");
    effect->storeMemoA();
    setAll(kOther);
    effect->setCurrentProgramName("Slot B sound");
    effect->storeMemoB();
    // The first instance is gone before the second is created, so the sounds can't be handed over
    // from a live object and have to come from the stored slots.
    effect.reset();

    AutoComp second(&RecordingHost::callback);
    second.recallMemoA();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(second.getParameter(i), kStored[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_STREQ(second.getProgramAt(0)->name(), "Slot A sound");
    second.recallMemoB();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(second.getParameter(i), kOther[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_STREQ(second.getProgramAt(0)->name(), "Slot B sound");
}

TEST_F(MemorySlots, DamagedValuesAreSkippedAndOnlyFiniteNumbersReachTheEngine) {
    const unsigned char three[3] = {0, 0, 0x3f};
    const unsigned char eight[8] = {0, 0, 0x80, 0x3e, 0, 0, 0x80, 0x3e};
    storeBytes(kMemoAKey, "param  1", three, sizeof three);
    storeBytes(kMemoAKey, "param  2", eight, sizeof eight);
    storeFloat(kMemoAKey, "param  3", std::bit_cast<float>(0x7fc00000u));
    storeFloat(kMemoAKey, "param  4", std::bit_cast<float>(0xff800000u));
    storeFloat(kMemoAKey, "param  5", 0.25f);
    storeFloat(kMemoAKey, "param  6", 1.75f);
    storeFloat(kMemoAKey, "param  7", -2.0f);
    // Text where a float belongs, even when it is as long as a float with
    // its terminating zero ("abc"), and a number written as text.
    storeBytes(kMemoAKey, "param  8", "abc", 4, SettingsValueType::text);
    storeBytes(kMemoAKey, "param  9", "0.5", 4, SettingsValueType::text);
    storeBytes(kMemoAKey, "param 10", "", 1, SettingsValueType::text);
    // "param  0" and "param 11" are missing, and so is "name".

    const Values before = parameters();
    effect->recallMemoA();

    Values expected = before;
    expected[5] = 0.25f;
    expected[6] = 1.0f;
    expected[7] = 0.0f;
    EXPECT_EQ(parameters(), expected);
    EXPECT_EQ(nameOf(0), "Current");
    const std::vector<HostCall> automation = automationThenDisplay();
    ASSERT_EQ(automation.size(), 3u);
    EXPECT_EQ(automation[0].index, 5);
    EXPECT_EQ(automation[1].index, 6);
    EXPECT_EQ(automation[2].index, 7);
}

TEST_F(MemorySlots, ANameIsTakenWhenItFitsItsBufferAndCutToTwentyFourCharacters) {
    struct Case {
        const char* what;
        std::string bytes;  // stored as they are, terminator included or not
        const char* expected;
    };
    // The limit counts the terminator: 63 characters plus one fill 64 bytes and are accepted, 64
    // plus one are refused whole instead of being cut. Accepted names are then shortened to 24
    // characters. Explicit lengths keep the zero bytes inside the strings.
    const Case cases[] = {
        {"short", std::string("Vox\0", 4), "Vox"},
        {"empty", std::string("\0", 1), ""},
        {"longer than a program name", std::string("A name of thirty characters..\0", 31), "A name of thirty charact"},
        {"63 characters fill the buffer", std::string(63, 'x') + '\0', "xxxxxxxxxxxxxxxxxxxxxxxx"},
        {"without terminator", "Snare", "Snare"},
        {"64 characters do not fit", std::string(64, 'y') + '\0', "Current"},
        {"far too long", std::string(300, 'z'), "Current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the name for every case, so a refused name shows as "Current" and not as the
        // result of the case before.
        effect->setCurrentProgramName("Current");
        storeBytes(kMemoBKey, "name", c.bytes.data(), c.bytes.size());
        effect->recallMemoB();
        EXPECT_EQ(nameOf(0), c.expected);
        // Checks the selected program as well as program zero, since a recall names both.
        EXPECT_EQ(nameOf(effect->getCurrentProgramIndex()), c.expected);
    }
}

}  // namespace
