// The film-strip knob: which frame it shows, the drag formula (with Shift
// changing mid-drag), reset to default, and the order of its reports.
#include "editor/canim_knob3.h"

#include "tests/editor/control_probe.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace {

// A knob that also writes down its begin and end of edit.
class ProbeKnob : public CAnimKnob3 {
public:
    // The log is both the knob's listener and the target of the two overrides below, so value
    // reports and edit marks land in one list in the order they happen.
    ProbeKnob(ReportLog& log, CBitmap* strip, long frames)
        : CAnimKnob3(CRect(0, 200, 20, 220), &log, 5, strip, frames, 20), log(log) {}
    void beginEdit() override {
        // Written before the base class runs, so the mark stands ahead of whatever the base call
        // reports.
        log.add("begin", value);
        CAnimKnob3::beginEdit();
    }
    void endEdit() override {
        log.add("end", value);
        CAnimKnob3::endEdit();
    }

private:
    ReportLog& log;
};

// Frame i of the strip is filled with grey level 10 * i.
CBitmap* makeStrip(long frames) {
    // Frames are stacked downwards: frame i fills rows 20 * i up to, but not including, 20 * (i +
    // 1).
    PixelSurface pixels(20, static_cast<CCoord>(20 * frames));
    for (long i = 0; i < frames; ++i) {
        // The grey is unique only up to frame 25 (level 250); frame 26 wraps from 260 to 4. A test
        // that reads greys from the screen must therefore keep to 26 frames or fewer, as the one
        // with 7 does.
        const auto level = static_cast<unsigned char>(10 * i);
        pixels.fill(CRect(0, static_cast<CCoord>(20 * i), 20, static_cast<CCoord>(20 * (i + 1))),
                    CColor{level, level, level, 255});
    }
    return new CBitmap(std::move(pixels));
}

class KnobInFrame : public testing::Test {
protected:
    // Builds a fresh frame and knob, and can be called again inside a test to replace those from
    // SetUp. The closing snapshot draws the first picture, and the log is emptied after it so that
    // a test sees only the reports it causes itself.
    void make(long frames, float value, double dragScale = 0.5) {
        frame = std::make_unique<CFrame>(CRect(0, 0, 400, 300), host.window(), nullptr);
        CBitmap* strip = makeStrip(frames);
        knob = new ProbeKnob(log, strip, frames);
        // Gives up the reference from creation; the knob goes on using the strip through its own.
        strip->forget();
        knob->setDefaultValue(0.25f);
        knob->setValue(value);
        knob->setDragScale(dragScale);
        frame->addView(knob);
        host.snapshot();
        log.reports.clear();
    }
    void SetUp() override { make(41, 0.5f); }

    // Values of the valueChanged reports, in order.
    std::vector<float> changedValues() const {
        std::vector<float> v;
        for (const Report& r : log.reports)
            if (r.what == "changed")
                v.push_back(r.value);
        return v;
    }

    // Declared before the frame so that it is destroyed after it, because the frame lives in this
    // host's window.
    HeadlessHost host;
    std::unique_ptr<CFrame> frame;
    // Owned by the frame once added, so it must not be used after the frame is replaced.
    ProbeKnob* knob = nullptr;
    ReportLog log;
};

TEST_F(KnobInFrame, ShowsTheNearestFrame) {
    struct Case {
        float value;
        long frame;
    };
    // Seven frames make six steps, and the frame is the value times 6, rounded: 0.0833 gives
    // 0.4998 and frame 0, 0.0834 gives 0.5004 and frame 1. A value below the range shows frame 0.
    const Case cases[] = {{0.0f, 0}, {-0.3f, 0},   {0.0833f, 0}, {0.0834f, 1}, {0.4167f, 3},
                          {0.5f, 3}, {0.5833f, 3}, {0.5834f, 4}, {1.0f, 6}};
    make(7, 0.0f);
    for (const Case& c : cases) {
        knob->setValue(c.value);
        EXPECT_EQ(knob->frameIndex(), c.frame) << "value " << c.value;
        const PixelSurface& screen = host.snapshot();
        // The middle of the knob on screen; its grey tells which frame was really drawn, apart
        // from what frameIndex() says.
        EXPECT_EQ(screen.color(10, 210).red, 10 * c.frame) << "value " << c.value;
    }
}

TEST_F(KnobInFrame, ClickWithoutMovementReportsThreeTimesAndKeepsTheValue) {
    host.script().press(CPoint(10, 210)).hold(3).release();
    host.play();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(log.sequence(), "changed changed begin changed end");
}

// Each stretch adds its own movement at its own resolution: 0.5 + 100/500 = 0.7, then 80/2000 more
// with Shift = 0.74, then 20/500 more without it = 0.78. The last stretch is horizontal, where a
// pixel counts once.
TEST_F(KnobInFrame, DragFollowsTheMovementAndShiftOnlyChangesTheResolution) {
    // dragScale 0.5: 500 units of movement per range, 2000 with Shift;
    // vertical pixels count twice.
    host.script()
        .press(CPoint(10, 210))
        .moveTo(CPoint(10, 160), 5)  // m = 100
        .hold()
        .modifiers(kShift)  // press Shift
        .hold()
        .moveTo(CPoint(10, 120), 4)  // m = 180, fine steps
        .hold()
        .modifiers(0)  // release Shift
        .hold()
        .moveTo(CPoint(30, 120), 2)  // m = 200
        .hold()
        .release();
    host.play();
    const std::vector<float> v = changedValues();
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(knob->getValue(), 0.78f, 1e-5);
    EXPECT_NEAR(v.back(), 0.78f, 1e-5);
    // the value passed through these points and never jumped when Shift changed
    auto passes = [&](float x) {
        for (float y : v)
            if (std::abs(y - x) < 1e-5f)
                return true;
        return false;
    };
    EXPECT_TRUE(passes(0.7f));
    EXPECT_TRUE(passes(0.74f));
    // If Shift rescaled the whole movement so far, the value would drop from 0.7 to 0.5 + 100/2000
    // = 0.55, and this limit would catch it.
    for (std::size_t i = 1; i < v.size(); ++i)
        EXPECT_LT(std::abs(v[i] - v[i - 1]), 0.05f) << "jump at report " << i;
    EXPECT_EQ(log.reports.front().what, "changed");
    EXPECT_EQ(log.reports.back().what, "end");
}

// The drag keeps counting beyond the end. If it went on from the clamped value instead, moving
// back from m = 300 to 200 would take 0.2 off 1 and end at 0.8, not 0.9.
TEST_F(KnobInFrame, DraggingPastTheEndStaysThereUntilTheOvershootIsUndone) {
    host.script()
        .press(CPoint(10, 210))
        .moveTo(CPoint(10, 60), 3)  // m = 300: 0.5 + 0.6, clamped to 1
        .hold()
        .moveTo(CPoint(10, 85), 1)  // m = 250: exactly back at the end
        .hold()
        .moveTo(CPoint(10, 110), 1)  // m = 200: 0.9
        .hold()
        .release();
    host.play();
    const std::vector<float> v = changedValues();
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-5);
    float highest = 0;
    for (float x : v)
        highest = std::max(highest, x);
    EXPECT_FLOAT_EQ(highest, 1.0f);
}

TEST_F(KnobInFrame, CtrlClickAndDoubleClickResetToTheDefault) {
    host.click(CPoint(10, 210), kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(log.sequence(), "changed begin changed end");

    // Back to a value other than the default, so that the second reset can be seen.
    knob->setValue(0.5f);
    log.reports.clear();
    host.script().click(CPoint(10, 210)).wait(150).click(CPoint(10, 210));
    host.play();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    // first click: a drag without movement; second: the reset
    EXPECT_EQ(log.sequence(), "changed changed begin changed end changed begin changed end");

    // a third quick click is a single click again and starts a drag
    log.reports.clear();
    // Five pixels up count as 10 units, which adds 10/500 = 0.02 to the default the reset left
    // behind.
    host.script().wait(150).press(CPoint(10, 210)).moveTo(CPoint(10, 205), 1).hold().release();
    host.play();
    EXPECT_NEAR(knob->getValue(), 0.25f + 10.0f / 500.0f, 1e-5);
    // A drag reports two changes before its begin, a reset only one, so the second and third
    // reports tell the two apart.
    EXPECT_EQ(log.reports[1].what, "changed");
    EXPECT_EQ(log.reports[2].what, "begin");
}

TEST_F(KnobInFrame, ClicksApartFromTheDoubleClickTimeAreSingleClicks) {
    // Set here so that the 500 between the clicks is surely longer; a reset would have left 0.25.
    host.setDoubleClickTime(400);
    host.script().click(CPoint(10, 210)).wait(500).click(CPoint(10, 210));
    host.play();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
}

TEST_F(KnobInFrame, RightClickAndDisabledMouseDoNothing) {
    host.click(CPoint(10, 210), kRButton);
    knob->setMouseEnabled(false);
    host.click(CPoint(10, 210));
    EXPECT_TRUE(log.reports.empty());
}

TEST_F(KnobInFrame, WheelAndArrowKeysStepByATenth) {
    EXPECT_TRUE(host.wheel(CPoint(10, 210), 1.0f));
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6);
    EXPECT_EQ(log.sequence(), "begin changed end");
    // With Shift a step is a hundredth instead of a tenth.
    host.wheel(CPoint(10, 210), 1.0f, kShift);
    EXPECT_NEAR(knob->getValue(), 0.61f, 1e-6);
    // Nine steps from 0.61 would reach 1.51; the value stops at 1.
    host.wheel(CPoint(10, 210), 9.0f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);

    // The keys below are meant for the knob, so it takes the focus first. Up and Right raise the
    // value, Down and Left lower it.
    frame->setFocusView(knob);
    host.keyDown(kVKeyDown);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-6);
    host.keyDown(kVKeyLeft);
    EXPECT_NEAR(knob->getValue(), 0.8f, 1e-6);
    host.keyDown(kVKeyUp, 0, kKeyModifierShift);
    EXPECT_NEAR(knob->getValue(), 0.81f, 1e-6);
    host.keyDown(kVKeyRight);
    EXPECT_NEAR(knob->getValue(), 0.91f, 1e-6);
}

}  // namespace
