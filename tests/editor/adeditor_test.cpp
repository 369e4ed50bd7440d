// The editor window: what opening builds, host changes moving the controls,
// control movements reaching the host snapped to the knobs' frames, the
// meter fed from the engine's gain, and closing and reopening.
#include "tests/editor/editor_fixture.h"

#include "editor/cabout.h"
#include "editor/canim_knob3.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/chorizontalswitch.h"
#include "editor/cold_vu_meter2.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/shared_resource_pixels.h"

#include <cmath>

using namespace VSTGUI;

namespace {

// Rows are matched to the frame's views by position, so a new control needs its row at the place
// where it is created, not at the end.
struct Layout {
    long tag;
    CRect rect;
    long bitmap;  // 0: none
};

// The editor's own controls, then the preset bar's, in creation order.
const Layout kLayout[] = {
    {14, CRect(150, 66, 250, 109), 0},      {0, CRect(262, 46, 368, 124), 12129},
    {4, CRect(28, 143, 142, 257), 12173},   {5, CRect(143, 143, 257, 257), 12171},
    {6, CRect(258, 143, 372, 257), 12177},  {2, CRect(50, 50, 120, 120), 12181},
    {13, CRect(96, 22, 304, 46), 12200},    {43, CRect(138, 285, 251, 299), 12128},
    {49, CRect(254, 285, 264, 299), 0},     {44, CRect(269, 285, 300, 299), 19997},
    {45, CRect(119, 294, 131, 308), 19993}, {46, CRect(55, 294, 67, 308), 19994},
    {47, CRect(119, 278, 131, 292), 19998}, {48, CRect(55, 278, 67, 292), 19999},
    {50, CRect(327, 278, 339, 292), 19991}, {51, CRect(327, 294, 339, 308), 19992},
    {52, CRect(302, 278, 314, 292), 19995}, {53, CRect(302, 294, 314, 308), 19996},
};

// An editor whose meter reads a gain the test sets.
class SetGainEditor : public ADEditor {
public:
    using ADEditor::ADEditor;
    // A gain of 1 means no reduction, which puts the needle at 0.
    double gain = 1.0;

protected:
    double currentMeterGain() const override { return gain; }
};

}  // namespace

// The size can be asked for before a window exists. Opening without a parent window is refused and
// leaves no frame behind.
TEST_F(EditorTest, RectangleIsThePanelsSize) {
    ERect* rect = nullptr;
    ASSERT_TRUE(editor()->getRect(&rect));
    EXPECT_EQ(0, rect->left);
    EXPECT_EQ(0, rect->top);
    EXPECT_EQ(400, rect->right);
    EXPECT_EQ(309, rect->bottom);
    EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);
    EXPECT_FALSE(editor()->open(nullptr));
    EXPECT_EQ(nullptr, frame());
}

TEST_F(EditorTest, OpeningBuildsEveryControlInOrder) {
    openEditor();
    // This has to stop the test on a mismatch, because the loop below runs to the number of views
    // and would otherwise index past the end of kLayout.
    ASSERT_EQ(static_cast<long>(std::size(kLayout)), frame()->getNbViews());
    EXPECT_EQ(12128, frame()->getBackground()->getResourceId());
    for (long i = 0; i < frame()->getNbViews(); ++i) {
        const Layout& expected = kLayout[i];
        SCOPED_TRACE(expected.tag);
        auto* made = dynamic_cast<CControl*>(frame()->getView(i));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(expected.tag, made->getTag());
        EXPECT_EQ(expected.rect, made->getViewSize());
        EXPECT_EQ(expected.bitmap, made->getBackground() ? made->getBackground()->getResourceId() : 0);
        // The cast leads from the listener interface back to the whole editor, so that the two
        // pointers can be compared. The preset bar's controls report to the editor as well.
        EXPECT_EQ(editor(), dynamic_cast<ADEditor*>(made->getListener()));
    }

    struct Knob {
        long tag;
        long frames;
        float defaultValue;
        double dragScale;
    };
    for (const Knob& k :
         {Knob{4, 21, 0.5f, 0.5}, Knob{5, 41, 0.5f, 0.5}, Knob{6, 61, 0.0f, 0.5}, Knob{2, 7, 0.5f, 0.25}}) {
        SCOPED_TRACE(k.tag);
        auto* knob = control<CAnimKnob3>(k.tag);
        ASSERT_NE(nullptr, knob);
        EXPECT_EQ(knob, editor()->getKnob(k.tag));
        EXPECT_EQ(k.defaultValue, knob->getDefaultValue());
        EXPECT_EQ(k.dragScale, knob->getDragScale());
        // The strips hold their frames one above the other, so one frame must be as high as the
        // control: 2394 / 21 = 114 for tag 4 and 490 / 7 = 70 for tag 2.
        EXPECT_EQ(knob->getBackground()->getHeight() / k.frames, knob->getHeight());
        EXPECT_EQ(effect->getParameter(k.tag), knob->getValue());
    }
    auto* lever = control<CHorizontalSwitch>(0);
    ASSERT_NE(nullptr, lever);
    EXPECT_EQ(0.0f, lever->getDefaultValue());
    EXPECT_EQ(3, lever->getMaxPositions());
    EXPECT_EQ(78, lever->getHeightOfOneImage());
    EXPECT_EQ(0.0f, lever->getValue()) << "program 0 is in Valve, the lever's left position";

    auto* meter = control<COldVuMeter2>(14);
    ASSERT_NE(nullptr, meter);
    // Nothing has called idle yet, so the meter still shows its default and not the engine's gain.
    EXPECT_EQ(1.0f, meter->getValue());
    EXPECT_EQ(1.0f, meter->getDefaultValue());
    EXPECT_EQ(2, editor()->getKnobMode());

    auto* name = control<CTextEdit>(43);
    EXPECT_STREQ("Current", name->getText());
    // The field's background is the whole panel picture, 12128. An offset equal to the field's own
    // corner makes it show the piece of panel that lies beneath it.
    EXPECT_EQ(CPoint(138, 285), name->getBackOffset());
    EXPECT_EQ(MakeCColor(207, 222, 235), name->getBackColor());
    EXPECT_EQ(MakeCColor(76, 76, 72), name->getFontColor());
    EXPECT_EQ(kNormalFontSmall, name->getFont());
    EXPECT_EQ(kCenterText, name->getHoriAlign());

    auto* menu = control<COptionMenu>(49);
    // Entry 0 carries the name of the current program and entry 1 is the separator, which leaves
    // entries 2 to 33 for the list itself.
    ASSERT_EQ(34, menu->getNbEntries());
    EXPECT_STREQ("Current", menu->getEntry(0));
    EXPECT_TRUE(menu->isSeparator(1));
    EXPECT_STREQ("Default", menu->getEntry(2));
    EXPECT_STREQ("Bus Comp 3", menu->getEntry(33));
    EXPECT_EQ(16, menu->getNbItemPerColumn());
    EXPECT_EQ(kNoDrawStyle | kCheckStyle, menu->getStyle());
    EXPECT_EQ(0, menu->getCurrent());
}

TEST_F(EditorTest, HostChangesMoveTheControlsAndMarkTheFrameDirty) {
    openEditor();
    struct Case {
        int index;
        float value;
        long tag;
        float shown;
    };
    // Values from the host are shown as they are, without snapping: 0.512 stays 0.512 here, while
    // the same value coming from the knob is sent as 0.5.
    const Case cases[] = {
        {0, 1.0f, 0, 0.0f},     {0, 0.5f, 0, 0.5f}, {0, 0.0f, 0, 1.0f},  // lever inverted
        {5, 0.512f, 5, 0.512f}, {2, 2.0f, 2, 1.0f},                      // the effect's clamped value
        {4, 0.25f, 4, 0.25f},   {6, 0.3f, 6, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The snapshot leaves the frame clean, so the dirty flag seen afterwards can only come
        // from setParameter.
        screen.snapshot();
        ASSERT_FALSE(frame()->isDirty());
        effect->setParameter(c.index, c.value);
        EXPECT_FLOAT_EQ(c.shown, control(c.tag)->getValue());
        EXPECT_TRUE(frame()->isDirty());
    }
    // A spare parameter moves nothing, but the frame is still redrawn.
    std::vector<float> before;
    // Takes the values of all controls, not just the knobs, so that a wrongly mapped index 3 would
    // show up wherever it landed.
    for (const Layout& l : kLayout) {
        before.push_back(control(l.tag)->getValue());
    }
    screen.snapshot();
    effect->setParameter(3, 0.7f);
    EXPECT_TRUE(frame()->isDirty());
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        EXPECT_EQ(before[i], control(kLayout[i].tag)->getValue());
    }

    editor()->close();
    effect->setParameter(5, 0.1f);  // closed: nothing to move, nothing breaks
    editor()->idle();
    editor()->resetMeter();
}

TEST_F(EditorTest, ControlMovementsReachTheHostSnapped) {
    openEditor();
    struct Case {
        long tag;
        float moved;
        float sent;
    };
    // A knob sends round(value * (frames - 1)) / (frames - 1), and the lever sends 1 - value. The
    // cases 0.57 and 0.59 lie on either side of the midpoint 3.5 / 6 = 0.583.
    const Case cases[] = {
        {5, 0.512f, 0.5f},        // 40 x 0.512 = 20.48 -> frame 20
        {2, 0.5f, 0.5f},          // 6 x 0.5 = 3
        {2, 0.57f, 0.5f},         // 3.42 -> 3
        {2, 0.59f, 4.0f / 6.0f},  // 3.54 -> 4
        {6, 0.1f + 0.1f, 0.2f},   // 61 frames: 12 / 60
        {4, 0.33f, 0.35f},        // 20 x 0.33 = 6.6 -> 7 / 20
        {0, 0.0f, 1.0f},          // lever at Valve: Process 1
        {0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        recorder.calls.clear();
        CControl* moved = control(c.tag);
        moved->setValue(c.moved);
        // Calls the listener directly, as a control would after a movement, so no mouse handling
        // takes part.
        editor()->valueChanged(nullptr, moved);
        const auto edits = hostEdits();
        // Exactly one automate call is expected. The begin and end of an edit belong to a mouse
        // gesture and must not appear here.
        ASSERT_EQ(1u, edits.size());
        EXPECT_EQ(audioMasterAutomate, edits[0].opcode);
        EXPECT_EQ(c.tag, edits[0].index);
        // Exact comparison works because a float division rounds to the nearest value: 7.0f /
        // 20.0f and 0.35f are the same float.
        EXPECT_EQ(c.sent, edits[0].opt);
        EXPECT_EQ(c.sent, effect->getParameter(c.tag));
        // The control takes back what the effect holds.
        EXPECT_FLOAT_EQ(c.tag == 0 ? 1.0f - c.sent : c.sent, moved->getValue());
    }
    // The meter and the about hotspot change no parameter.
    recorder.calls.clear();
    editor()->valueChanged(nullptr, control(14));
    editor()->valueChanged(nullptr, control(13));
    EXPECT_TRUE(hostEdits().empty());
}

TEST_F(EditorTest, OneWheelNotchMovesEachKnobByOneStepOfItsScale) {
    openEditor();
    struct Case {
        long tag;
        float start;
        float after;  // one Ratio step; 2, 4 and 6 frames of the others
    };
    // The starts lie on whole frames: 0.5 is frame 3 of 6, 10 of 20 and 20 of 40. One notch leads
    // to frames 4, 12 and 24, and for tag 6 from 0 to 6 of 60, so apart from the Ratio knob each
    // moves by a tenth of its range.
    for (const Case& c : {Case{2, 0.5f, 4.0f / 6.0f}, Case{4, 0.5f, 12.0f / 20.0f}, Case{5, 0.5f, 24.0f / 40.0f},
                          Case{6, 0.0f, 6.0f / 60.0f}}) {
        SCOPED_TRACE(c.tag);
        // Setting the parameter also moves the knob, so the wheel starts from a known position.
        effect->setParameter(c.tag, c.start);
        ASSERT_TRUE(screen.wheel(centreOf(c.tag), 1.0f));
        EXPECT_EQ(c.after, effect->getParameter(c.tag));
        EXPECT_EQ(c.after, control(c.tag)->getValue());
    }
}

TEST_F(EditorTest, OpeningTwiceKeepsOneWindow) {
    openEditor();
    // The second call succeeds but must not add another set of controls or replace the frame.
    ASSERT_TRUE(editor()->open(screen.window()));
    EXPECT_EQ(static_cast<long>(std::size(kLayout)), frame()->getNbViews());
    EXPECT_EQ(frame(), screen.frame());
}

TEST_F(EditorTest, DraggingTheCompressionKnobIsOneEditGestureOfSnappedValues) {
    openEditor();
    const CPoint start = centreOf(5);
    // Drags straight up by 60 pixels in 12 moves, so that the values in between can be observed
    // and not just the final one.
    screen.script().press(start).moveTo(CPoint(start.x, start.y - 60), 12).release();
    screen.play();

    // The knob reports at the click and at the start of the drag (unchanged
    // value), then the gesture: begin-edit, the moves, end-edit.
    const auto edits = hostEdits();
    std::size_t begins = 0, ends = 0, movesInside = 0;
    bool inside = false;
    for (const HostCall& call : edits) {
        EXPECT_EQ(5, call.index);
        if (call.opcode == audioMasterBeginEdit) {
            ++begins;
            inside = true;
        } else if (call.opcode == audioMasterEndEdit) {
            ++ends;
            inside = false;
        } else {
            // The knob has 41 frames, so a snapped value times 40 is a whole number.
            EXPECT_EQ(call.opt * 40.0f, std::round(call.opt * 40.0f)) << "not on a frame: " << call.opt;
            // Counts only changed values between begin and end; the reports of the unchanged 0.5
            // would otherwise raise the count without any movement.
            movesInside += inside && call.opt != 0.5f;
        }
    }
    EXPECT_EQ(1u, begins);
    EXPECT_EQ(1u, ends);
    // A lower bound is enough, since neighbouring moves can fall on the same frame and the number
    // of reports is not fixed.
    EXPECT_GT(movesInside, 3u);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(audioMasterEndEdit, edits.back().opcode);
    // 120 pixels of vertical movement (counting double) at 1000 x 0.5 pixels
    // for the whole range: 0.5 + 0.24, frame 29.6 -> 30.
    EXPECT_EQ(0.75f, effect->getParameter(5));
    // The edit must also be stored in the current program, or it would be lost on switching
    // programs.
    EXPECT_EQ(0.75f, effect->getProgramAt(0)->getParameter(5));
}

TEST_F(EditorTest, MeterShowsTheGainReductionClampedAndStandsStillBehindTheAboutScreen) {
    // An editor of our own in place of the effect's, to set the gain.
    delete effect->getEditor();
    // The replacement is made before openEditor, so the window under test belongs to the editor
    // whose gain the test sets.
    auto* own = new SetGainEditor(effect.get(), effect.get());
    own->setUserDialogs(&dialogs);
    openEditor();

    auto* meter = control<COldVuMeter2>(14);
    struct Case {
        double gain;
        float needle;
    };
    // The needle shows 1 - gain, held between 0 and 1: a gain of 0.25 gives 0.75, 1.7 would give
    // -0.7 and is held at 0, and -3 would give 4 and is held at 1.
    for (const Case& c :
         {Case{1.0, 0.0f}, Case{0.5, 0.5f}, Case{0.25, 0.75f}, Case{1.7, 0.0f}, Case{0.0, 1.0f}, Case{-3.0, 1.0f}}) {
        own->gain = c.gain;
        editor()->idle();
        EXPECT_EQ(c.needle, meter->getValue()) << c.gain;
    }
    // Moves the needle away from rest first, so that resetMeter has something to undo.
    own->gain = 0.5;
    editor()->idle();
    editor()->resetMeter();
    EXPECT_EQ(0.0f, meter->getValue());

    screen.click(CPoint(96, 22));  // the hotspot's corner
    ASSERT_EQ(1.0f, editor()->getAboutBox()->getValue());
    // This gain would put the needle at 0.8, so a needle still at 0 shows that idle leaves the
    // meter alone while the about screen is up.
    own->gain = 0.2;
    editor()->idle();
    EXPECT_EQ(0.0f, meter->getValue());

    screen.click(CPoint(200, 200));  // anywhere on the about screen closes it
    ASSERT_EQ(0.0f, editor()->getAboutBox()->getValue());
    editor()->idle();
    // The gain set behind the about screen appears with the first idle after closing. 0.8 has no
    // exact binary form, hence the tolerant comparison, unlike the halves and quarters above.
    EXPECT_FLOAT_EQ(0.8f, meter->getValue());
}

TEST_F(EditorTest, SuspendPutsTheNeedleToRestUntilTheNextIdle) {
    openEditor();
    auto* meter = control<COldVuMeter2>(14);
    EXPECT_EQ(1.0f, meter->getValue()) << "full scale from opening to the first idle";
    effect->suspend();
    // Suspending the effect must reach the open editor at once, without waiting for an idle call.
    EXPECT_EQ(0.0f, meter->getValue());
    editor()->idle();
    // The expected value is taken from the effect itself, so the test does not depend on which
    // gain it reports after a suspend.
    EXPECT_FLOAT_EQ(static_cast<float>(1.0 - effect->getMeterGain()), meter->getValue());
}

TEST_F(EditorTest, ReopeningRebuildsTheBarWithTheCurrentProgram) {
    openEditor();
    effect->selectProgram(16);
    editor()->close();
    // Closing destroys the controls, so the editor must also forget its pointers to them. Code
    // that uses these getters has to expect null while the window is closed.
    EXPECT_EQ(nullptr, frame());
    EXPECT_EQ(nullptr, editor()->getNameField());
    EXPECT_EQ(nullptr, editor()->getKnob(5));

    openEditor();
    EXPECT_STREQ("Kick", control<CTextEdit>(43)->getText());
    auto* menu = control<COptionMenu>(49);
    EXPECT_EQ(16, menu->getCurrent());
    // The two results differ by the separator at entry 1: program 16 is at 17 when it is counted
    // and at 16 when it is not.
    EXPECT_EQ(17, menu->getCurrent(nullptr, true));
    EXPECT_STREQ("Kick", menu->getEntry(0));
    EXPECT_EQ(effect->getParameter(6), control(6)->getValue());
}

// The decoded pictures live only while an editor is open, once for all open
// editors of the process.
TEST_F(EditorTest, ClosedEditorsHoldNoPicturesAndOpenOnesShareThem) {
    // The pointer returned by the call is itself one owner and is subtracted, which leaves the
    // owners outside this expression.
    const auto heldElsewhere = [](long id) { return sharedResourcePixels(id).use_count() - 1; };
    EXPECT_EQ(0, heldElsewhere(12128)) << "an instance whose editor never opened";

    CountingAutoComp second(RecordingHost::callback);
    HeadlessHost secondScreen;
    openEditor();
    ASSERT_TRUE(second.getEditor()->open(secondScreen.window()));
    auto* secondFrame = static_cast<ADEditor*>(second.getEditor())->getFrame();
    // Compares addresses, not contents: both frames must use the very same surface, as two equal
    // copies would waste the memory that sharing saves.
    EXPECT_EQ(&frame()->getBackground()->getSurface(), &secondFrame->getBackground()->getSurface());
    EXPECT_EQ(&control(4)->getBackground()->getSurface(),
              &static_cast<ADEditor*>(second.getEditor())->getKnob(4)->getBackground()->getSurface());

    second.getEditor()->close();
    // Closing one editor must release only its own share, or the other would be left drawing from
    // freed pictures.
    EXPECT_GT(heldElsewhere(12128), 0) << "the first editor is still open";
    editor()->close();
    // 12151 and 12152 appear in no row of kLayout, as they are not the background of a control
    // there, but they must be released too. Of the preset bar's buttons, 19991 and 19997 stand for
    // the rest.
    for (long id : {12128L, 12129L, 12151L, 12152L, 12171L, 12173L, 12177L, 12181L, 12200L, 19991L, 19997L}) {
        EXPECT_EQ(0, heldElsewhere(id)) << id;
    }
}
