// The editor at 100 %, 150 % and 200 %: where the size comes from (the
// user's choice, the host's content scale factor, the desktop), what the
// host is told, and that pictures, hit tests and drags are the same editor
// at every size.
#include "tests/editor/editor_fixture.h"

#include "editor/canim_knob3.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/chorizontalswitch.h"
#include "editor/cold_vu_meter2.h"
#include "platform/vstgui/ctextedit.h"
#include "editor/editor_size_choice.h"
#include "platform/vstgui/scale_factor.h"
#include "platform/vstgui/shared_resource_pixels.h"
#include "editor/size_menu.h"

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

using namespace VSTGUI;

namespace {

// The size choice is shared by every instance, so this process keeps its
// settings in a folder of its own inside the one the test run gives (the
// store takes its folder once per process), and each test starts and ends
// with the choice on automatic.
class SizedEditorTest : public EditorTest {
protected:
    // Runs before SetUp creates the effect, so the folder and the automatic choice are in place
    // before an editor can read them.
    SizedEditorTest() {
        // A static initialiser runs once, so later tests in this process keep the same folder
        // instead of nesting a new one inside it.
        static const bool isolated = [] {
            const char* shared = std::getenv("XDG_CONFIG_HOME");
            // Only an absolute path is taken; otherwise the environment stays as it is.
            if (shared == nullptr || shared[0] != '/') {
                return false;
            }
            // The process number keeps test processes that run side by side out of each other's
            // choice.
            const auto own = std::filesystem::path(shared) / ("sizes-" + std::to_string(getpid()));
            setenv("XDG_CONFIG_HOME", own.c_str(), 1);
            // The handler can capture nothing, so it reads the folder back from the variable set
            // just above. The error code keeps a failed removal from throwing during exit.
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(std::getenv("XDG_CONFIG_HOME"), ignored);
            });
            return true;
        }();
        (void)isolated;
        quorval::storeEditorSizeChoice(0);
    }
    // Runs after TearDown has closed the editor, and also when an assertion ended the test early.
    ~SizedEditorTest() override { quorval::storeEditorSizeChoice(0); }

    // Sends the factor as a host would: two four-character ids in the index and value arguments,
    // the factor itself in the float argument. Returns 1 if the effect took it and 0 if it
    // refused.
    VstIntPtr sendScaleFactor(float factor) {
        return effect->dispatcher(effVendorSpecific, fourCharId('P', 'r', 'e', 'S'), fourCharId('A', 'e', 'C', 's'),
                                  nullptr, factor);
    }
    // Works with the editor closed too, as a host asks for the size before it makes the window. An
    // empty rectangle stands for no answer.
    CRect editorRect() {
        ERect* rect = nullptr;
        EXPECT_EQ(1, effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f));
        return rect != nullptr ? CRect(rect->left, rect->top, rect->right, rect->bottom) : CRect();
    }
    // The host calls asking for a new window size, with the width in index and the height in
    // value. Opening the editor clears the recorder, so only later requests are found.
    std::vector<HostCall> sizeRequests() const {
        std::vector<HostCall> found;
        for (const HostCall& call : recorder.calls) {
            if (call.opcode == audioMasterSizeWindow) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Takes panel pixels and scales them with the frame's present size, so the editor must be open
    // and one point hits the same spot at every size.
    void click(CPoint panelPoint, long buttons = kLButton) {
        screen.click(frame()->getScale().toWindow(panelPoint), buttons);
    }
};

// How many window pixels of `area` (panel pixels) differ between the
// screen and a picture placed with its corner at `origin` (panel pixels)
// and read from `offset` inside it (window pixels).
int differingPixels(const PixelSurface& screen, const ScaleFactor& scale, const CRect& area,
                    const PixelSurface& picture, CPoint offset) {
    const CRect window = scale.toWindow(area);
    int differing = 0;
    for (CCoord y = window.top; y < window.bottom; ++y) {
        for (CCoord x = window.left; x < window.right; ++x) {
            // Compares the three colour bytes and leaves out the top byte. The first pixel of the
            // scaled area is matched with the one at offset, and both then advance together.
            differing += (screen.pixel(x, y) & 0xFFFFFF) !=
                         (picture.pixel(x - window.left + offset.x, y - window.top + offset.y) & 0xFFFFFF);
        }
    }
    return differing;
}

struct SizeCase {
    float hostFactor;
    int percent;
};

class EditorAtEachSize : public SizedEditorTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(EditorAtEachSize, ShowsTheGeneratorsPicturesForThatSizeInItsScaledRectangles) {
    const SizeCase& c = GetParam();
    // Sent before opening, so the rectangle below must already have the new size although there is
    // no window yet.
    EXPECT_EQ(1, sendScaleFactor(c.hostFactor));
    const ScaleFactor scale(c.percent);
    EXPECT_EQ(CRect(0, 0, scale.toWindow(400), scale.toWindow(309)), editorRect());
    openEditor();
    EXPECT_EQ(c.percent, frame()->getScale().percent());
    const PixelSurface& shown = screen.snapshot();
    // These stop the test on a wrong size, because the comparisons further down read pixels by
    // position.
    ASSERT_EQ(scale.toWindow(400), shown.width());
    ASSERT_EQ(scale.toWindow(309), shown.height());

    // the panel where no control is: the title band and the left handle
    CBitmap panel(12128);
    const PixelSurface& panelPicture = panel.picture(scale);
    ASSERT_EQ(shown.width(), panelPicture.width()) << "the panel painted for this size";
    for (const CRect& area : {CRect(0, 0, 400, 20), CRect(0, 20, 26, 260)}) {
        EXPECT_EQ(0, differingPixels(shown, scale, area, panelPicture, scale.toWindow(area.getTopLeft())));
    }
    // every knob shows the frame of its value from the strip painted for this size
    for (long tag : {quorval::kTime, quorval::kCompression, quorval::kOutput, quorval::kRatio}) {
        SCOPED_TRACE(tag);
        CAnimKnob3* knob = editor()->getKnob(tag);
        const PixelSurface& strip = knob->getBackground()->picture(scale);
        const CCoord frameHeight = scale.toWindow(knob->getHeight());
        // The strip's unscaled height divided by the knob's gives the number of frames. With 41
        // frames of 20 pixels, 820 in all, a size of 150 % needs 41 * 30 = 1230.
        ASSERT_EQ(frameHeight * knob->getBackground()->getHeight() / knob->getHeight(), strip.height());
        // The offset skips the frames above the one shown, counted in the scaled frame height.
        EXPECT_EQ(0, differingPixels(shown, scale, knob->getViewSize(), strip,
                                     CPoint(0, static_cast<CCoord>(knob->frameIndex()) * frameHeight)));
    }
}

// Other factors go to the nearest size: 1.2 to 100 %, 1.25, midway, up to 150 %, and 3 to the
// largest, 200 %.
INSTANTIATE_TEST_SUITE_P(HostFactors, EditorAtEachSize,
                         testing::Values(SizeCase{1.0f, 100}, SizeCase{1.5f, 150}, SizeCase{2.0f, 200},
                                         SizeCase{1.2f, 100}, SizeCase{1.25f, 150}, SizeCase{3.0f, 200}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so 1.25 becomes Factor125.
                             return "Factor" + std::to_string(static_cast<int>(info.param.hostFactor * 100));
                         });

TEST_F(SizedEditorTest, ClicksHitTheSameControlsAtTheirScaledPositions) {
    struct Hit {
        CPoint where;         // panel pixels
        float processSwitch;  // the lever's value after the click; -1: not on it
        bool opensAbout;
    };
    // The last three try the edges of the title: both corners open the screen, one pixel further
    // left does not.
    const Hit hits[] = {
        {{270, 80}, 0.0f, false}, {{315, 80}, 0.5f, false}, {{360, 80}, 1.0f, false},
        {{96, 22}, -1.0f, true},  {{95, 22}, -1.0f, false}, {{304, 46}, -1.0f, true},
    };
    for (int percent : kEditorSizes) {
        for (const Hit& hit : hits) {
            SCOPED_TRACE(testing::Message() << percent << " % at " << hit.where.x << "," << hit.where.y);
            editor()->setSizeChoice(percent);
            openEditor();
            ASSERT_EQ(percent, frame()->getScale().percent());
            auto* lever = editor()->getProcessSwitch();
            lever->setValue(0.5f);
            // Starts the lever at a value other than the expected one, so a click that misses it
            // cannot pass. Where no change is expected it starts at 0.5 and must stay there.
            lever->setValue(hit.processSwitch == 0.5f ? 1.0f : 0.5f);
            const float before = lever->getValue();
            click(hit.where);
            EXPECT_EQ(hit.processSwitch < 0 ? before : hit.processSwitch, lever->getValue());
            EXPECT_EQ(hit.opensAbout, frame()->getModalView() != nullptr);
            // Closed after each hit, so an open about screen cannot take the next click.
            editor()->close();
        }
        SCOPED_TRACE(percent);
        openEditor();
        // Read anew at each size, because the effect lives on and the program has moved up by one
        // each time.
        const int program = effect->getCurrentProgramIndex();
        click(CPoint(290, 292));  // the rocker's right arrow, on the preset bar
        EXPECT_EQ(program + 1, effect->getCurrentProgramIndex());
        click(CPoint(180, 292));  // the name field
        EXPECT_TRUE(editor()->getNameField()->isEditing());
        editor()->close();
    }
}

TEST_F(SizedEditorTest, ADragChangesTheValueAlikeAtEverySize) {
    std::vector<float> results;
    for (int percent : kEditorSizes) {
        editor()->setSizeChoice(percent);
        openEditor();
        // Every size starts from the same value, or the results could not be compared.
        effect->setParameter(quorval::kCompression, 0.25f);
        const ScaleFactor scale(percent);
        const CPoint start = scale.toWindow(CPoint(200, 200));
        // 40 panel pixels up and 10 to the right, in as many window pixels as that is at this size
        screen.script().press(start).moveTo(scale.toWindow(CPoint(210, 160)), 8).release();
        screen.play();
        results.push_back(effect->getParameter(quorval::kCompression));
        editor()->close();
    }
    // Without this, three drags that did nothing would count as equal.
    EXPECT_NE(0.25f, results[0]);
    EXPECT_EQ(results[0], results[1]) << "150 %";
    EXPECT_EQ(results[0], results[2]) << "200 %";
}

TEST_F(SizedEditorTest, AHostFactorWhileOpenResizesTheWindowAndAsksTheHost) {
    openEditor();
    EXPECT_EQ(100, frame()->getScale().percent());
    EXPECT_EQ(1, sendScaleFactor(2.0f));
    EXPECT_EQ(CRect(0, 0, 800, 618), frame()->getWindowSize());
    EXPECT_EQ(CRect(0, 0, 800, 618), editorRect());
    ASSERT_EQ(1u, sizeRequests().size());
    EXPECT_EQ(800, sizeRequests()[0].index);
    EXPECT_EQ(618, sizeRequests()[0].value);
    EXPECT_EQ(800, screen.snapshot().width());

    EXPECT_EQ(1, sendScaleFactor(2.0f));
    EXPECT_EQ(1u, sizeRequests().size()) << "the same size again asks nothing";
    EXPECT_EQ(0, sendScaleFactor(-1.0f)) << "a factor that makes no sense is refused";
    // The first id alone is not enough: with 0 in place of the second, the factor is refused and
    // the window stays 800 wide.
    EXPECT_EQ(0, effect->dispatcher(effVendorSpecific, fourCharId('P', 'r', 'e', 'S'), 0, nullptr, 1.5f));
    EXPECT_EQ(800, frame()->getWindowSize().width());
}

TEST_F(SizedEditorTest, TheUsersChoiceWinsThenTheHostThenTheDesktop) {
    screen.setDesktopScaleFactor(1.5);
    openEditor();
    EXPECT_EQ(150, frame()->getScale().percent()) << "the desktop's";
    sendScaleFactor(1.0f);
    EXPECT_EQ(100, frame()->getScale().percent()) << "the host's over the desktop's";
    editor()->setSizeChoice(200);
    EXPECT_EQ(200, frame()->getScale().percent()) << "the user's over the host's";
    // Has no visible effect while the user's choice stands, but it is what automatic goes by
    // further down: 150 %, not the 100 % of the earlier factor.
    sendScaleFactor(1.5f);
    EXPECT_EQ(200, frame()->getScale().percent());
    EXPECT_EQ(200, quorval::readEditorSizeChoice()) << "kept for every instance";

    // This instance never gets a factor or a choice of its own, so a width of 800 can only come
    // from the stored one.
    CountingAutoComp other(RecordingHost::callback);
    ERect* rect = nullptr;
    other.dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(800, rect->right) << "a new instance opens at the user's size";

    editor()->setSizeChoice(0);
    EXPECT_EQ(150, frame()->getScale().percent()) << "automatic: the host's again";
    EXPECT_EQ(0, quorval::readEditorSizeChoice());
}

TEST_F(SizedEditorTest, RightClickOnTheBackgroundOpensTheSizeMenu) {
    openEditor();
    // The answer has to be set before the click that opens the menu. The number is a position in
    // the menu, with "Automatic" at 0.
    screen.chooseMenuEntry(2);  // "150 %"
    click(CPoint(200, 128), kRButton);
    EXPECT_EQ(150, editor()->getSizeChoice());
    EXPECT_EQ(150, frame()->getScale().percent());
    ASSERT_EQ(1u, sizeRequests().size());
    EXPECT_EQ(600, sizeRequests()[0].index);
    // 309 * 1.5 is 463.5, rounded up.
    EXPECT_EQ(464, sizeRequests()[0].value);
    // The editor's full number of views, so it has to follow when a control is added or removed.
    EXPECT_EQ(frame()->getNbViews(), 18) << "the menu leaves nothing behind";

    // Stays ready through both clicks below, so a menu opened by mistake would change the choice
    // from 150.
    screen.chooseMenuEntry(3);
    click(CPoint(200, 128), kLButton);
    EXPECT_EQ(150, editor()->getSizeChoice()) << "a left click opens nothing";
    click(CPoint(85, 85), kRButton);  // on the Ratio knob
    EXPECT_EQ(150, editor()->getSizeChoice()) << "nor does a right click on a control";

    screen.chooseMenuEntry(-1);
    click(CPoint(200, 128), kRButton);
    EXPECT_EQ(150, editor()->getSizeChoice()) << "closed without a choice";
    screen.chooseMenuEntry(0);  // "Automatic"
    click(CPoint(200, 128), kRButton);
    EXPECT_EQ(0, editor()->getSizeChoice());
    // Neither the host nor the desktop has given a factor in this test, so automatic means 100 %.
    EXPECT_EQ(100, frame()->getScale().percent());
    EXPECT_STREQ("Automatic", kSizeMenuEntries[0]);
}

// A host that does not resize its window (audioMasterSizeWindow answered
// 0) would show only a corner of a larger editor: every way of changing the
// size keeps the old one then, and a refused choice is not stored.
TEST_F(SizedEditorTest, AHostThatRefusesToResizeKeepsTheOldSizeAndNothingIsStored) {
    recorder.resizesItsWindow = false;
    openEditor();
    const CRect unchanged(0, 0, 400, 309);

    editor()->setSizeChoice(200);
    ASSERT_EQ(1u, sizeRequests().size()) << "the host was asked";
    EXPECT_EQ(800, sizeRequests()[0].index);
    EXPECT_EQ(618, sizeRequests()[0].value);
    screen.chooseMenuEntry(2);  // "150 %" from the size menu
    click(CPoint(200, 128), kRButton);
    EXPECT_EQ(1, sendScaleFactor(1.5f)) << "the host's factor is taken, its size is not";
    EXPECT_EQ(3u, sizeRequests().size());

    EXPECT_EQ(100, frame()->getScale().percent());
    EXPECT_EQ(unchanged, frame()->getWindowSize());
    EXPECT_EQ(unchanged, editorRect());
    EXPECT_EQ(400, screen.snapshot().width());
    EXPECT_EQ(0, editor()->getSizeChoice());
    EXPECT_EQ(0, quorval::readEditorSizeChoice()) << "a refused choice is not kept for other instances";

    // A host that resizes after all.
    recorder.resizesItsWindow = true;
    editor()->setSizeChoice(200);
    EXPECT_EQ(200, frame()->getScale().percent());
    EXPECT_EQ(200, quorval::readEditorSizeChoice());
}

TEST_F(SizedEditorTest, ASizeChangeLetsGoOfThePicturesOfTheOldSize) {
    // The pointer returned by this call is itself an owner; taking one off leaves the owners
    // elsewhere.
    const auto held = [](long id) { return sharedResourcePixels(id).use_count() - 1; };
    openEditor();
    EXPECT_GT(held(12177), 0);
    editor()->setSizeChoice(200);
    // Draws at the new size first, so that the strip for that size is in use when the counts are
    // read. The pictures for 150 % and 200 % have the base number plus 20000 and 40000.
    screen.snapshot();
    EXPECT_EQ(0, held(12177)) << "the 100 % strip";
    EXPECT_GT(held(12177 + 40000), 0) << "the 200 % strip";
    editor()->setSizeChoice(150);
    screen.snapshot();
    EXPECT_EQ(0, held(12177 + 40000));
    EXPECT_GT(held(12177 + 20000), 0);
    editor()->close();
    // Closing the editor has to let go of the last strip as well.
    EXPECT_EQ(0, held(12177 + 20000));
}

TEST_F(SizedEditorTest, TheNeedleIsAsWideAndAsLongAtEverySize) {
    for (int percent : kEditorSizes) {
        SCOPED_TRACE(percent);
        editor()->setSizeChoice(percent);
        openEditor();
        // Only an upright needle shows its true width in a single row.
        editor()->getGainMeter()->setValue(0.5f);  // upright
        const PixelSurface& shown = screen.snapshot();
        const ScaleFactor scale(percent);
        // a row across the needle's middle: as many needle pixels as two panel pixels are wide
        const CCoord y = scale.toWindow(90);
        int width = 0;
        // Searches ten panel pixels to either side of the pivot's column, so a needle that is too
        // wide is counted in full. Expected are 2, 3 and 4 window pixels for the three sizes.
        for (CCoord x = scale.toWindow(190); x < scale.toWindow(210); ++x) {
            width += shown.color(x, y) == COldVuMeter2::kNeedleColor;
        }
        EXPECT_EQ(scale.toWindow(2), width);
        // Panel row 72 is just below the tip at 69, so a needle that kept its unscaled length
        // would not reach it at the larger sizes.
        EXPECT_EQ(COldVuMeter2::kNeedleColor, shown.color(scale.toWindow(200), scale.toWindow(72))) << "near the tip";
        editor()->close();
    }
}

}  // namespace
