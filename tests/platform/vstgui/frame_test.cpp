#include <gtest/gtest.h>

#include "tests/platform/vstgui/gui_test_support.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

struct FrameFixture : ::testing::Test {
    HeadlessHost host;
    CFrame frame{CRect(0, 0, 100, 80), host.window(), nullptr};
    // left and right meet at x = 50 and end at y = 40. Below that lies bare background, which the
    // tests use as the place without a view.
    ProbeView* left = new ProbeView(CRect(0, 0, 50, 40), kRedCColor);
    ProbeView* right = new ProbeView(CRect(50, 0, 100, 40), kGreenCColor);
    void SetUp() override {
        CBitmap* panel = solidBitmap(100, 80, kBlueCColor);
        frame.setBackground(panel);
        panel->forget();
        frame.addView(left);
        frame.addView(right);
    }
};

TEST_F(FrameFixture, IdleRedrawsOnlyDirtyViewsAndClearsTheirMarks) {
    frame.idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    EXPECT_EQ(frame.getSurface().color(10, 60), kBlueCColor) << "the background under no view";
    EXPECT_EQ(frame.getSurface().color(10, 10), kRedCColor);

    frame.idle();
    EXPECT_EQ(left->draws + right->draws, 2) << "nothing dirty, nothing drawn";

    right->setDirty();
    frame.idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
    EXPECT_FALSE(right->isDirty());

    // Marking the frame itself redraws both views, although neither is dirty.
    frame.setDirty(true);
    frame.idle();
    EXPECT_EQ(left->draws, 2);
    EXPECT_EQ(right->draws, 3);
    EXPECT_FALSE(frame.isDirty());
}

TEST_F(FrameFixture, ControlsAreDirtyWhenTheirValueMovedSinceTheyWereDrawn) {
    auto* control = new CControl(CRect(0, 40, 10, 50));
    frame.addView(control);
    frame.idle();
    EXPECT_FALSE(control->isDirty());
    // No setDirty is needed: the control compares its value with the one it had when last drawn,
    // and drawing it makes the two equal again.
    control->setValue(0.25f);
    EXPECT_TRUE(control->isDirty());
    frame.idle();
    EXPECT_FALSE(control->isDirty());
    control->setValue(0.25f);
    EXPECT_FALSE(control->isDirty()) << "the same value again is no change";
    control->setDirty();
    EXPECT_TRUE(control->isDirty());
}

TEST_F(FrameFixture, ClicksGoToTheTopmostViewUnderThePointer) {
    // Covers the end of left and the start of right. (45, 10) is inside left too, so the click
    // shows that the view added last wins.
    auto* onTop = new ProbeView(CRect(40, 0, 60, 20));
    frame.addView(onTop);
    host.click(CPoint(45, 10), kLButton);
    EXPECT_EQ(onTop->clicks, 1);
    EXPECT_EQ(left->clicks, 0);
    EXPECT_EQ(onTop->lastClick, CPoint(45, 10));
    EXPECT_EQ(onTop->lastButtons, kLButton);
    host.click(CPoint(10, 10), kRButton | kShift);
    EXPECT_EQ(left->clicks, 1);
    EXPECT_EQ(left->lastButtons, kRButton | kShift);
    host.click(CPoint(10, 70));
    EXPECT_EQ(left->clicks + right->clicks + onTop->clicks, 2) << "a click on no view goes nowhere";
    // left is still the view under the pointer, but its count stays at 1 as it no longer takes the
    // mouse.
    left->setMouseEnabled(false);
    host.click(CPoint(10, 10));
    EXPECT_EQ(left->clicks, 1);
}

TEST_F(FrameFixture, ModalViewTakesEveryClickInsideItAndNoneOutside) {
    ProbeView modal(CRect(20, 10, 60, 30), kWhiteCColor);
    ASSERT_TRUE(frame.setModalView(&modal));
    ProbeView second(CRect(0, 0, 5, 5));
    EXPECT_FALSE(frame.setModalView(&second)) << "one modal view at a time";
    EXPECT_EQ(frame.getModalView(), &modal);

    // Both corners count as inside, which makes two clicks. The next two miss the modal view and
    // are dropped, not handed to the views below.
    host.click(CPoint(60, 30));  // the bottom-right edge belongs to it
    host.click(CPoint(20, 10));
    host.click(CPoint(10, 5));  // over `left`, outside the modal view
    host.click(CPoint(70, 5));
    EXPECT_EQ(modal.clicks, 2);
    EXPECT_EQ(left->clicks + right->clicks, 0);

    // It stays on top when a view under it redraws.
    frame.idle();
    // left overlaps the modal view, so redrawing it alone would paint red over the white at (25,
    // 15).
    left->setDirty();
    frame.idle();
    EXPECT_EQ(frame.getSurface().color(25, 15), kWhiteCColor);
    EXPECT_EQ(frame.getSurface().color(5, 5), kRedCColor);

    // modal is a local and the frame outlives it, so it has to be taken out. The same spot then
    // belongs to left again.
    EXPECT_TRUE(frame.setModalView(nullptr));
    host.click(CPoint(25, 15));
    EXPECT_EQ(left->clicks, 1);
    EXPECT_EQ(modal.clicks, 2);
}

TEST_F(FrameFixture, MouseOverWheelAndKeysFindTheirView) {
    EXPECT_EQ(frame.getMouseOverView(), nullptr) << "the pointer has not been seen yet";
    host.moveMouse(CPoint(70, 20));
    EXPECT_EQ(frame.getMouseOverView(), right);
    CPoint where;
    frame.getCurrentMouseLocation(where);
    EXPECT_EQ(where, CPoint(70, 20));
    frame.onMouseExited();
    EXPECT_EQ(frame.getMouseOverView(), nullptr);

    EXPECT_TRUE(host.wheel(CPoint(10, 10), 2.0f));
    EXPECT_FLOAT_EQ(left->wheel, 2.0f);
    EXPECT_FALSE(host.wheel(CPoint(10, 70), 1.0f)) << "no view there";

    // Keys go to the focus view first, else to the view under the mouse.
    host.moveMouse(CPoint(70, 20));
    EXPECT_EQ(host.keyDown(kVKeyUp), 1);
    EXPECT_EQ(right->keys.size(), 1u);
    // The pointer is still over right, so the key going to left shows that the focus comes first.
    frame.setFocusView(left);
    host.keyDown(kVKeyDown);
    ASSERT_EQ(left->keys.size(), 1u);
    EXPECT_EQ(left->keys[0], kVKeyDown);
    EXPECT_EQ(right->keys.size(), 1u);
}

TEST_F(FrameFixture, TransparentViewsAreRedrawnOverTheBackground) {
    auto* overlay = new CView(CRect(0, 50, 4, 54));
    PixelSurface spots(4, 4, kMagentaCColor);
    // One yellow pixel in a field of the key colour. The overlay starts at (0, 50), so that pixel
    // must cover the panel there and its neighbour must let it through.
    spots.setPixel(0, 0, packPixel(kYellowCColor));
    CBitmap* bitmap = new CBitmap(spots);
    overlay->setBackground(bitmap);
    bitmap->forget();
    overlay->setTransparency(true);
    frame.addView(overlay);
    frame.idle();
    EXPECT_EQ(frame.getSurface().color(0, 50), kYellowCColor);
    EXPECT_EQ(frame.getSurface().color(1, 50), kBlueCColor) << "the key colour shows the panel";
}

TEST(FrameWithoutWindow, DrawsIntoItsBufferAndAnswersNoInput) {
    // With no window there is nothing to poll: buttons read as released and the input as
    // exhausted, while drawing works as usual.
    CFrame frame(CRect(0, 0, 10, 10), nullptr, nullptr);
    EXPECT_FALSE(frame.hasScreen());
    EXPECT_EQ(frame.getMouseButtons(), 0);
    EXPECT_TRUE(frame.inputExhausted());
    EXPECT_GE(frame.getDoubleClickTime(), 250);
    frame.addView(new ProbeView(CRect(0, 0, 5, 5)));
    frame.idle();
    EXPECT_EQ(frame.getSurface().color(1, 1), kRedCColor);
    EXPECT_EQ(frame.getSurface().color(8, 8), kBlackCColor) << "no background: black";
}

}  // namespace
