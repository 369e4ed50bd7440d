// The preset bar: rocker, menu, name field, memory buttons, highlights, and
// the four file operations with their dialogs and messages.
#include "tests/editor/editor_fixture.h"

#include "tests/platform/os/scratch_directory.h"
#include "presets/bank_file.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/coptionmenu.h"
#include "editor/cps_on_off_button.h"
#include "editor/cps_rocker_switch.h"
#include "editor/csave_load_button.h"
#include "platform/vstgui/ctextedit.h"
#include "presets/preset_file.h"
#include "platform/vstgui/scale_factor.h"
#include "platform/os/whole_file_io.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace VSTGUI;

namespace {

// Both halves of the rocker belong to one control, tag 44, so its centre names neither side. These
// two points do, in unscaled window pixels.
constexpr CPoint kRockerLeft{272, 292};
constexpr CPoint kRockerRight{296, 292};

// Reads the raw bytes of a file, so the vector's size is the file's exact length. A path that
// cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators do not skip white space as formatted reading would. The braces still
    // pick the range constructor, because an iterator does not convert to a byte.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Fixture for the tests below: each one starts with an editor already open and reaches the bar's
// controls by tag. The helpers act through the screen, so a test passes only if the click really
// travels through the editor.
class PresetBarTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        openEditor();
    }
    CTextEdit* nameField() const { return control<CTextEdit>(43); }
    // As the user does it: through the program menu.
    void choose(int program) {
        // Entry 0 stands for program 0 and entry 1 is the separator, so the later programs sit one
        // further down: program 3 is entry 4, program 7 is entry 8.
        screen.chooseMenuEntry(program == 0 ? 0 : program + 1);
        // The choice has to be laid down before this click, because the click runs the menu to its
        // end and the next line already expects the new program.
        screen.click(centreOf(49));
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // whichever program is current.
        ASSERT_EQ(program, effect->getCurrentProgramIndex());
    }
    COptionMenu* menu() const { return control<COptionMenu>(49); }

    // Twelve begin-edit, automate, automate, end-edit sequences, parameter 0 first.
    void expectProgramChangeTold() const {
        // The recorder keeps adding calls, so a test clears it just before the action it examines.
        // Edits from an earlier program change would break the count of 48.
        const auto edits = hostEdits();
        // Twelve parameters with four calls each. The size is asserted before the indexing, so a
        // short list stops here instead of being read past its end; parameter 5, for example,
        // takes entries 20 to 23.
        ASSERT_EQ(48u, edits.size());
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(audioMasterBeginEdit, edits[4 * i].opcode);
            EXPECT_EQ(audioMasterAutomate, edits[4 * i + 1].opcode);
            EXPECT_EQ(audioMasterAutomate, edits[4 * i + 2].opcode);
            EXPECT_EQ(audioMasterEndEdit, edits[4 * i + 3].opcode);
            EXPECT_EQ(i, edits[4 * i].index);
        }
    }

    ScratchDirectory scratch;
};

// The programs run from 0 to 32 and the rocker does not wrap: left at 0 stays at 0 and right at 32
// stays at 32. Even then the host hears the full edit sequence, as for a real step such as 5 to 6.
TEST_F(PresetBarTest, RockerAtEitherEndReselectsThatProgram) {
    struct Case {
        int from;
        CPoint press;
        int to;
    };
    for (const Case& c :
         {Case{0, kRockerLeft, 0}, Case{32, kRockerRight, 32}, Case{5, kRockerRight, 6}, Case{5, kRockerLeft, 4}}) {
        SCOPED_TRACE(c.from);
        effect->selectProgram(c.from);
        // Cleared after the starting program is set, so that only what the click causes is
        // counted.
        recorder.calls.clear();
        screen.click(c.press);
        EXPECT_EQ(c.to, effect->getCurrentProgramIndex());
        EXPECT_EQ(c.to, menu()->getCurrent());
        EXPECT_EQ(programName(c.to), nameField()->getText());
        // Entry 0 of the menu shows the current program's name, whichever program that is.
        EXPECT_EQ(programName(c.to), menu()->getEntry(0));
        expectProgramChangeTold();
        // The rocker falls back to its neutral value after the press, ready for the next one on
        // either side.
        EXPECT_EQ(0.0f, editor()->getProgramRocker()->getValue());
    }
}

TEST_F(PresetBarTest, ChoosingKickInTheMenuMakesItActiveAndChecked) {
    screen.chooseMenuEntry(17);  // program 16, after the separator
    screen.click(centreOf(49));
    EXPECT_EQ(16, effect->getCurrentProgramIndex());
    EXPECT_STREQ("Kick", nameField()->getText());
    EXPECT_STREQ("Kick", menu()->getEntry(0));
    EXPECT_EQ(16, menu()->getCurrent());
    // Program 0 takes on the name of the chosen program as well, so programName(0) tells what is
    // active.
    EXPECT_EQ(programName(0), "Kick");
    expectProgramChangeTold();
}

TEST_F(PresetBarTest, TypedNameIsCutTo24CharactersEverywhere) {
    choose(7);
    screen.click(centreOf(43));
    // Names hold at most 24 characters, so 30 backspaces empty the field whatever program 7 was
    // called.
    for (int i = 0; i < 30; ++i) {
        screen.keyDown(kVKeyBack);
    }
    // Thirty characters are typed, 26 letters and 4 digits; the 24th is X, where the expected text
    // ends.
    screen.typeText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    screen.keyDown(kVKeyReturn);

    const std::string cut = "ABCDEFGHIJKLMNOPQRSTUVWX";
    EXPECT_EQ(cut, nameField()->getText());
    EXPECT_EQ(cut, menu()->getEntry(8));
    EXPECT_EQ(cut, menu()->getEntry(0));
    EXPECT_EQ(cut, programName(7));
    EXPECT_EQ(cut, programName(0));
}

// The new name comes in through the effect, not the field, and no idle call follows. The checks
// therefore need the open editor to be updated within setProgramName itself.
TEST_F(PresetBarTest, HostRenameShowsInTheFieldAndMenu) {
    choose(3);
    char name[] = "From the host";
    effect->setProgramName(name);
    EXPECT_STREQ("From the host", nameField()->getText());
    EXPECT_STREQ("From the host", menu()->getEntry(4));
    EXPECT_STREQ("From the host", menu()->getEntry(0));
}

// Each case carries a pointer to the counter its button should raise. The four counters differ, so
// each can be compared with 1 outright, without noting its value beforehand.
TEST_F(PresetBarTest, MemoryButtonsActOnceAtThePress) {
    struct Case {
        long tag;
        int CountingAutoComp::*count;
    };
    for (const Case& c : {Case{52, &CountingAutoComp::storesA}, Case{53, &CountingAutoComp::storesB},
                          Case{50, &CountingAutoComp::recallsA}, Case{51, &CountingAutoComp::recallsB}}) {
        SCOPED_TRACE(c.tag);
        auto* button = control<CPSOnOffButton>(c.tag);
        // No release is scripted here, so the single count expected below belongs to the press. A
        // button that repeated its action while held would count higher.
        screen.script().press(centreOf(c.tag)).hold(6);
        // Take the press and a few polls of the hold, then look.
        screen.script().step({centreOf(c.tag), kLButton, 0});
        screen.play();
        // The member access in c.count binds tighter than the .* operator, so the counter is
        // picked first and then read from the effect.
        EXPECT_EQ(1, (*effect).*c.count);
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(0.0f, button->getValue());
    }
}

// Moving the mouse alone is not enough: the highlight is worked out in idle(), hence the call
// after every move. Frame 0 is the plain picture; the rocker uses 1 for its left half and 2 for
// its right. Each move also checks that the control just left went back to 0.
TEST_F(PresetBarTest, ButtonUnderTheMouseIsHighlightedOnIdle) {
    auto* rocker = editor()->getProgramRocker();
    auto* loadBank = control<CSaveLoadButton>(45);
    auto* storeA = control<CPSOnOffButton>(52);

    screen.moveMouse(kRockerRight);
    editor()->idle();
    EXPECT_EQ(2, rocker->frameIndex());
    screen.moveMouse(kRockerLeft);
    editor()->idle();
    EXPECT_EQ(1, rocker->frameIndex());

    screen.moveMouse(centreOf(45));
    editor()->idle();
    EXPECT_EQ(0, rocker->frameIndex());
    EXPECT_EQ(1, loadBank->frameIndex());

    screen.moveMouse(centreOf(52));
    editor()->idle();
    EXPECT_EQ(0, loadBank->frameIndex());
    EXPECT_EQ(1, storeA->frameIndex());

    screen.moveMouse(CPoint(10, 10));
    editor()->idle();
    EXPECT_EQ(0, storeA->frameIndex());
}

TEST_F(PresetBarTest, BankSavedAndLoadedRestoresAllProgramsAndSelectsProgramZero) {
    effect->selectProgram(12);
    // The edit is made while program 12 is current, and it is looked for again at the end of the
    // test.
    effect->setParameter(6, 0.9f);
    const std::string path = scratch.file("all.krb");
    dialogs.answers = {path};
    screen.click(centreOf(46));
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(2381u, contentsOf(path).size());

    // Spoil the table, then load.
    std::vector<std::string> names;
    std::vector<float> outputs;
    for (int i = 0; i < 33; ++i) {
        // Each program is noted before it is overwritten in the same pass. With every name and
        // value spoiled, a load that restored nothing could not pass.
        names.push_back(programName(i));
        outputs.push_back(effect->getProgramAt(i)->getParameter(6));
        effect->getProgramAt(i)->setName("x");
        effect->getProgramAt(i)->setParameter(6, 0.0f);
    }
    recorder.calls.clear();
    dialogs.answers = {path};
    screen.click(centreOf(45));
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(names[static_cast<std::size_t>(i)], programName(i)) << i;
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)], effect->getProgramAt(i)->getParameter(6)) << i;
        // The same menu layout as in choose(): program 0 at entry 0, the others one place further
        // down.
        EXPECT_EQ(names[static_cast<std::size_t>(i)], menu()->getEntry(i == 0 ? 0 : i + 1)) << i;
    }
    EXPECT_EQ(0, effect->getCurrentProgramIndex());
    EXPECT_EQ(0, menu()->getCurrent());
    // The value was set with program 12 current, yet it comes back with program 0 selected, so an
    // edit is held in program 0 too and is saved with it.
    EXPECT_EQ(0.9f, effect->getParameter(6));
    EXPECT_EQ(names[0], nameField()->getText());
    expectProgramChangeTold();
}

TEST_F(PresetBarTest, DialogsAreAskedWithTheirTitlesFiltersAndRememberedFolder) {
    // The first dialog starts in the user's home folder, not the host's working folder.
    const std::string before = std::getenv("HOME");
    EXPECT_EQ(before + "/", editor()->getPresetDirectory());

    const std::filesystem::path working = std::filesystem::current_path();
    const std::string path = scratch.file("Kick.krv");
    dialogs.answers = {path, std::nullopt, std::nullopt, std::nullopt};
    for (long tag : {48L, 47L, 46L, 45L}) {
        screen.click(centreOf(tag));
    }
    ASSERT_EQ(4u, dialogs.questions.size());
    struct Expected {
        bool save;
        const char* title;
        const char* filter;
        const char* extension;
    };
    const Expected expected[] = {
        {true, "Save preset as...", "*.krv", "krv"},
        {false, "Select preset to load...", "*.krv", "krv"},
        {true, "Save bank as...", "*.krb", "krb"},
        {false, "Select bank to load...", "*.krb", "krb"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].title);
        const auto& asked = dialogs.questions[i];
        EXPECT_EQ(expected[i].save, asked.save);
        EXPECT_EQ(expected[i].title, asked.settings.title);
        ASSERT_EQ(2u, asked.settings.filters.size());
        EXPECT_EQ("All Files", asked.settings.filters[0].description);
        EXPECT_EQ("*.*", asked.settings.filters[0].pattern);
        EXPECT_EQ(expected[i].filter, asked.settings.filters[1].pattern);
        EXPECT_EQ(2, asked.settings.filterIndex);
        EXPECT_EQ(expected[i].extension, asked.settings.defaultExtension);
        EXPECT_EQ(expected[i].save, asked.settings.overwritePrompt);
        EXPECT_EQ(!expected[i].save, asked.settings.fileMustExist);
        EXPECT_EQ(i == 0 ? before + "/" : scratch.path().string() + "/", asked.settings.initialDirectory);
    }
    EXPECT_EQ("Kick.krv", dialogs.questions[1].settings.initialFileName);
    EXPECT_EQ("", dialogs.questions[3].settings.initialFileName);
    EXPECT_EQ("Kick.krv", editor()->getPresetFileName());
    EXPECT_EQ(working, std::filesystem::current_path()) << "the host's current directory moved";
}

TEST_F(PresetBarTest, PresetFromProgram16LoadsIntoProgram3) {
    effect->selectProgram(16);
    const std::string path = scratch.file("kick.krv");
    dialogs.answers = {path};
    // Saving writes the current program, 16 here. Loading later fills whichever program is current
    // then, so the file itself does not decide the slot.
    screen.click(centreOf(48));

    choose(3);
    chmod(path.c_str(), 0444);  // read-only files load
    // Has to follow choose(), whose own program change also reaches the host and would double the
    // count.
    recorder.calls.clear();
    dialogs.answers = {path};
    screen.click(centreOf(47));
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(3, effect->getCurrentProgramIndex());
    EXPECT_EQ("Kick", programName(3));
    EXPECT_EQ("Kick", programName(0));
    for (int k = 0; k < 12; ++k) {
        // The loaded values must arrive in two places: in the table's program 3 and in the
        // effect's active parameters, checked on the next line.
        EXPECT_EQ(effect->getProgramAt(16)->getParameter(k), effect->getProgramAt(3)->getParameter(k));
        EXPECT_EQ(effect->getProgramAt(16)->getParameter(k), effect->getParameter(k));
    }
    EXPECT_STREQ("Kick", nameField()->getText());
    EXPECT_STREQ("Kick", menu()->getEntry(4));
    EXPECT_STREQ("Kick", menu()->getEntry(0));
    expectProgramChangeTold();
}

TEST_F(PresetBarTest, ForeignAndShortFilesGetAMessageAndChangeNothing) {
    CProgram kick;
    kick.setName("Kick");
    const auto preset = quorval::writePresetFile(kick);
    const std::string presetPath = scratch.file("p.krv");
    const std::string bankPath = scratch.file("b.krb");
    const std::string shortPath = scratch.file("short.krb");
    const std::string otherPath = scratch.file("other.wav");
    ASSERT_TRUE(quorval::writeFileAtomically(presetPath, preset));
    std::array<CProgram, 33> table;
    ASSERT_TRUE(quorval::writeFileAtomically(bankPath, quorval::writeBankFile(table)));
    const auto bank = contentsOf(bankPath);
    ASSERT_TRUE(quorval::writeFileAtomically(shortPath, std::span(bank).first(1000)));
    std::ofstream(otherPath) << "RIFF....WAVEfmt ";

    const std::string emptyPath = scratch.file("empty.krb");
    std::ofstream{emptyPath};

    // The design's message, then the file and what is wrong with it.
    struct Case {
        long button;
        std::string file;
        const char* message;
        const char* reason;
    };
    const Case cases[] = {
        {45, presetPath, "Not a bank file!", "its kind byte says it is not a bank"},
        {47, bankPath, "Error #02: Not a preset file!", "its kind byte says it is not a preset"},
        {45, otherPath, "Error #01: Invalid preset file!", "it does not start as a KRV preset or bank file does"},
        {47, otherPath, "Error #01: Invalid preset file!", "it does not start as a KRV preset or bank file does"},
        {45, shortPath, "Error #03: Bank file is too short!", "the file has 1000 bytes; a bank file has 2381"},
        {45, emptyPath, "Error #01: Invalid preset file!", "the file is empty"},
    };
    effect->selectProgram(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.messages.clear();
        recorder.calls.clear();
        dialogs.answers = {c.file};
        screen.click(centreOf(c.button));
        ASSERT_EQ(1u, dialogs.messages.size());
        EXPECT_EQ(std::string(c.message) + "\n" + c.file + ": " + c.reason, dialogs.messages[0]);
        EXPECT_TRUE(hostEdits().empty());
        EXPECT_EQ(9, effect->getCurrentProgramIndex());
        EXPECT_EQ("FastLim", programName(9));
        EXPECT_EQ("FastLim", programName(0));
    }
}

// The chooser and the message window of the toolkit's own come at the
// editor's size.
TEST_F(PresetBarTest, DialogsAndMessagesAreAskedForAtTheEditorsSize) {
    const std::string broken = scratch.file("broken.krv");
    std::ofstream(broken) << "not a preset";
    for (const int percent : kEditorSizes) {
        SCOPED_TRACE(percent);
        editor()->setSizeChoice(percent, false);
        const ScaleFactor scale(percent);
        // Asserted before the clicks, because they are placed with this scale and would miss the
        // buttons if the frame had another one.
        ASSERT_EQ(scale, frame()->getScale());
        dialogs.questions.clear();
        dialogs.messageScales.clear();
        dialogs.answers = {broken, std::nullopt};
        screen.click(scale.toWindow(centreOf(47)));  // Load preset: a broken file
        screen.click(scale.toWindow(centreOf(46)));  // Save bank: cancelled
        ASSERT_EQ(2u, dialogs.questions.size());
        EXPECT_EQ(scale.factor(), dialogs.questions[0].settings.scale);
        EXPECT_EQ(scale.factor(), dialogs.questions[1].settings.scale);
        // Exactly one message is expected per size: the broken preset causes it, while the
        // cancelled save stays silent.
        EXPECT_EQ(std::vector<double>{scale.factor()}, dialogs.messageScales);
    }
}

TEST_F(PresetBarTest, FailedSaveSaysSoAndKeepsWhatWasThere) {
    const std::string taken = scratch.file("taken.krb");
    std::filesystem::create_directory(taken);
    dialogs.answers = {taken, scratch.file("missing/folder.krv")};
    screen.click(centreOf(46));
    screen.click(centreOf(48));
    ASSERT_EQ(2u, dialogs.messages.size());
    EXPECT_EQ("Error #04: The file could not be saved!\n" + taken + ": it is a folder, not a file",
              dialogs.messages[0]);
    EXPECT_EQ("Error #04: The file could not be saved!\n" + scratch.file("missing/folder.krv") +
                  ": the file or its folder does not exist",
              dialogs.messages[1]);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_EQ(
        1, std::distance(std::filesystem::directory_iterator(scratch.path()), std::filesystem::directory_iterator()));
}

TEST_F(PresetBarTest, SaveOffersTheProgramsNameNeverAFileThatFailedToLoad) {
    const std::string truncated = scratch.file("truncated.krv");
    std::ofstream(truncated) << "VQRK!";
    effect->selectProgram(16);  // "Kick"
    dialogs.answers = {truncated, std::nullopt};
    screen.click(centreOf(47));  // the load fails
    screen.click(centreOf(48));
    ASSERT_EQ(2u, dialogs.questions.size());
    EXPECT_EQ("Kick.krv", dialogs.questions[1].settings.initialFileName);

    // What a file name cannot hold becomes "-"; any script stays.
    effect->setCurrentProgramName("AC/DC: \xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB?");
    dialogs.answers = {std::nullopt};
    screen.click(centreOf(48));
    EXPECT_EQ("AC-DC- \xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB-.krv", dialogs.questions[2].settings.initialFileName);
}

TEST_F(PresetBarTest, CancelledOrUnreadableChoicesChangeNothing) {
    // A folder named like a preset cannot be read, even by root.
    const std::string folder = scratch.file("Folder.krv");
    std::filesystem::create_directory(folder);
    dialogs.answers = {std::nullopt, scratch.file("gone.krb"), std::string("nofolder.krv"), folder};
    effect->selectProgram(5);
    recorder.calls.clear();
    screen.click(centreOf(45));
    screen.click(centreOf(45));
    screen.click(centreOf(47));
    screen.click(centreOf(47));
    // The unreadable ones say which file and why; a cancel or a path without
    // a folder says nothing.
    EXPECT_EQ((std::vector<std::string>{
                  "Error #05: The file could not be read!\n" + scratch.file("gone.krb") +
                      ": the file or its folder does not exist",
                  "Error #05: The file could not be read!\n" + folder + ": it is a folder, not a file"}),
              dialogs.messages);
    EXPECT_TRUE(hostEdits().empty());
    EXPECT_EQ(5, effect->getCurrentProgramIndex());
}

namespace {

// Which frame of its strip `button` shows in `surface`; -1 when none.
long shownFrame(const PixelSurface& surface, const CControl& button) {
    // The frames are stacked downwards in the bitmap, so frame k starts at row k times the
    // button's height. With a height of 20 and a strip of 60 rows, frames 0 to 2 are tried and
    // frame 3 is not, as 80 exceeds 60. A button without a bitmap gives -1.
    const CBitmap* strip = button.getBackground();
    const CRect at = button.getViewSize();
    for (long k = 0; strip != nullptr && (k + 1) * at.height() <= strip->getHeight(); ++k) {
        bool same = true;
        for (CCoord y = 0; y < at.height() && same; ++y) {
            for (CCoord x = 0; x < at.width() && same; ++x) {
                // Every pixel has to match exactly, and the first difference ends both loops. If
                // two frames look alike, the lower number is returned.
                same = surface.pixel(at.left + x, at.top + y) == strip->getSurface().pixel(x, k * at.height() + y);
            }
        }
        if (same) {
            return k;
        }
    }
    return -1;
}

// Drawn last at every redraw of the frame, it tells which frame a button
// shows then.
class FrameWatch : public CView {
public:
    FrameWatch(const CControl& watched, std::function<void(long)> note)
        : CView(CRect()), button(watched), noted(std::move(note)) {
        // The watcher must stay out of the mouse's way, so that the press reaches the button
        // beneath.
        setMouseEnabled(false);
    }
    // Reporting itself dirty at all times gets it drawn again even when nothing else asks for it.
    bool isDirty() const override { return true; }
    // Paints nothing: it reads the surface as the views before it left it, so it has to be the
    // last view added.
    void draw(CDrawContext* context) override { noted(shownFrame(context->getSurface(), button)); }

private:
    const CControl& button;
    std::function<void(long)> noted;
};

// The scripted dialogs, noting what the button showed and how many mouse
// steps were still to come when the dialog was asked.
class WatchedDialogs : public ScriptedDialogs {
public:
    // Has to be set before a dialog is asked, since calling an empty std::function throws. It runs
    // ahead of the scripted answer, while the mouse steps are still waiting.
    std::function<void()> onAsked;
    std::optional<std::string> chooseFileToOpen(const quorval::FileDialogSettings& settings) override {
        onAsked();
        return ScriptedDialogs::chooseFileToOpen(settings);
    }
    std::optional<std::string> chooseFileToSave(const quorval::FileDialogSettings& settings) override {
        onAsked();
        return ScriptedDialogs::chooseFileToSave(settings);
    }
};

}  // namespace

TEST_F(PresetBarTest, EveryButtonShowsItsHighlightedAndPressedFramesAndActsAtThePress) {
    constexpr int kHold = 40;  // polls of the held button
    WatchedDialogs watched;
    editor()->setUserDialogs(&watched);
    struct Case {
        long tag;
        CPoint at;  // empty: the control's centre
        long highlighted;
        long pressed;
        int CountingAutoComp::*count;  // memory buttons: their action
    };
    const Case cases[] = {
        {45, {}, 1, 2, nullptr},
        {46, {}, 1, 2, nullptr},
        {47, {}, 1, 2, nullptr},
        {48, {}, 1, 2, nullptr},
        {50, {}, 1, 2, &CountingAutoComp::recallsA},
        {51, {}, 1, 2, &CountingAutoComp::recallsB},
        {52, {}, 1, 2, &CountingAutoComp::storesA},
        {53, {}, 1, 2, &CountingAutoComp::storesB},
        {44, kRockerLeft, 1, 3, nullptr},
        {44, kRockerRight, 2, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        CControl& button = *control(c.tag);
        // The rocker's rows bring their own point, as its two halves show different frames; the
        // other rows use the control's centre.
        const CPoint at = c.at == CPoint() ? centreOf(c.tag) : c.at;
        screen.moveMouse(at);
        editor()->idle();
        EXPECT_EQ(c.highlighted, shownFrame(screen.snapshot(), button)) << "highlighted";

        std::vector<std::size_t> stepsLeftWhenAsked;
        std::vector<long> shownWhenAsked;
        watched.onAsked = [&] {
            stepsLeftWhenAsked.push_back(screen.script().size());
            shownWhenAsked.push_back(shownFrame(screen.snapshot(), button));
        };
        // The counter is noted before the press so that the watcher can report the change since
        // then at each redraw. Buttons without a counter report 0.
        const int before = c.count != nullptr ? (*effect).*c.count : 0;
        std::vector<long> seen;
        std::vector<int> actionsSeen;
        auto* watch = new FrameWatch(button, [&](long shown) {
            seen.push_back(shown);
            actionsSeen.push_back(c.count != nullptr ? (*effect).*c.count - before : 0);
        });
        frame()->addView(watch);
        screen.advanceTicks(200);  // the editor's idle is due at the first poll
        screen.script().press(at).hold(kHold).release();
        screen.play();
        // Taken out as soon as the script ends, so the redraws checked further down are not added
        // to the list of pressed ones.
        frame()->removeView(watch);

        // The comparisons below build a vector as long as the list seen, so an empty list would
        // pass without proving anything.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(std::vector<long>(seen.size(), c.pressed), seen) << "pressed while held";
        // The script has 42 steps: one press, 40 polls and one release. A dialog asked at the
        // press finds 41 left, which is kHold + 1; one asked at the release would find fewer.
        if (c.tag >= 45 && c.tag <= 48) {
            // The dialog opens at the press, with the button shown pressed.
            EXPECT_EQ(std::vector<std::size_t>{kHold + 1}, stepsLeftWhenAsked);
            EXPECT_EQ(std::vector<long>{c.pressed}, shownWhenAsked);
        } else {
            EXPECT_TRUE(stepsLeftWhenAsked.empty());
        }
        if (c.count != nullptr) {
            // The count is already 1 at the first redraw and stays 1 through the hold, so the
            // action comes before the pressed picture and is not repeated.
            EXPECT_EQ(std::vector<int>(actionsSeen.size(), 1), actionsSeen) << "acted once, at the press";
            EXPECT_EQ(before + 1, (*effect).*c.count);
        }
        EXPECT_EQ(c.highlighted, shownFrame(screen.snapshot(), button)) << "released, still under the mouse";

        screen.moveMouse(CPoint(10, 10));
        editor()->idle();
        EXPECT_EQ(0, shownFrame(screen.snapshot(), button)) << "the mouse gone";
    }
}
