#include <gtest/gtest.h>

#include "tests/platform/vstgui/gui_test_support.h"
#include "platform/os/utf8_text.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// The frame is built from host.window(), so host has to be declared first. Members are destroyed
// in reverse order, which also takes the frame down while its host still exists.
struct ControlFixture : ::testing::Test {
    HeadlessHost host;
    CFrame frame{CRect(0, 0, 400, 309), host.window(), nullptr};
    RecordingListener listener;
};

// The Process switch of the panel: 3 positions over a 106-pixel bitmap.
struct SwitchFixture : ControlFixture {
    CHorizontalSwitch* processSwitch = nullptr;
    void SetUp() override {
        // Three frames of 106 x 78. The pixel checks expect frame n to be drawn in grey 10 * (n +
        // 1), so 10, 20 and 30 tell the positions apart.
        CBitmap* strip = stripBitmap(106, 78, 3);
        processSwitch = new CHorizontalSwitch(CRect(262, 46, 368, 124), &listener, 0, 3, 78, 3, strip);
        // Gives up the fixture's own reference. The switch must be built before this, because it
        // goes on showing the strip.
        strip->forget();
        frame.addView(processSwitch);
    }
};

// The x values straddle the two borders inside the control. 297 is 35 pixels in and still position
// 0; 298 is 36 pixels in, past 35.33, so position 1 with the value 1 / (3 - 1) = 0.5. In the same
// way 332 is 70 pixels in and 333 is 71, either side of 70.67. 200 and 400 lie outside the switch
// and are held to the first and last position.
TEST_F(SwitchFixture, ClickPositionMapsToOneOfThreeValues) {
    struct Case {
        CCoord x;
        float value;
    };
    // Positions are 106 / 3 = 35.33 pixels wide.
    const Case cases[] = {{262, 0.0f}, {297, 0.0f}, {298, 0.5f}, {332, 0.5f},
                          {333, 1.0f}, {367, 1.0f}, {400, 1.0f}, {200, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(processSwitch->valueAtPosition(c.x), c.value) << "x = " << c.x;
    }
}

TEST_F(SwitchFixture, ShowsTheNearestSubImageAndFollowsADragUntilTheButtonsChange) {
    // Pairs on either side of a change of frame: 2 * 0.24 + 0.5 = 0.98 truncates to frame 0, while
    // 2 * 0.25 + 0.5 = 1.0 gives frame 1.
    const float values[] = {0.0f, 0.24f, 0.25f, 0.74f, 0.75f, 1.0f};
    const int frames[] = {0, 0, 1, 1, 2, 2};  // trunc(2 v + 0.5)
    for (int i = 0; i < 6; ++i) {
        processSwitch->setValue(values[i]);
        frame.idle();
        EXPECT_EQ(greyLevel(frame.getSurface(), 300, 80), 10 * (frames[i] + 1)) << values[i];
    }

    // Starts the drag from the first position. The setValue calls so far sent no reports, which is
    // why the listener can be compared below without clearing it.
    processSwitch->setValue(0.0f);
    frame.idle();
    // The drag is sampled at x = 270, 290, 310, 330 and 350, which are positions 0, 0, 1, 1 and 2,
    // hence two changes. The way back to 270 comes after Shift went down, so the switch no longer
    // follows and keeps 1.0.
    host.script().press({270, 80}).moveTo({310, 80}, 2).moveTo({350, 80}, 2).modifiers(kShift).moveTo({270, 80});
    host.play();
    // Reports at each change, and none after Shift changed the button state.
    ASSERT_EQ(listener.values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(processSwitch->getValue(), 1.0f);
}

TEST_F(SwitchFixture, CtrlClickSetsTheDefaultOnceAndOtherButtonsDoNothing) {
    processSwitch->setDefaultValue(0.0f);
    processSwitch->setValue(1.0f);
    // x = 350 lies in the third position, where a plain click would give 1.0. Ending at 0.0
    // therefore shows that the default was used and not the place clicked.
    host.click({350, 80}, kLButton | kControl);
    EXPECT_FLOAT_EQ(processSwitch->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{0.0f}));
    frame.idle();

    host.click({350, 80}, kLButton | kControl);  // already at the default: nothing to report
    EXPECT_EQ(listener.values.size(), 1u);
    host.click({350, 80}, kRButton);
    EXPECT_FLOAT_EQ(processSwitch->getValue(), 0.0f);
    host.click({350, 80}, kLButton | kControl | kShift);  // not exactly Ctrl+left: a normal click
    EXPECT_FLOAT_EQ(processSwitch->getValue(), 1.0f);
}

// The time runs from the last call that counted as a first click. A call that completes a pair
// uses it up, so the next one starts over even if it comes at once.
TEST_F(ControlFixture, DoubleClicksCountWithinTheDoubleClickTimeFromTheFirstClick) {
    host.setDoubleClickTime(300);
    auto* control = new CControl(CRect(0, 0, 10, 10));
    frame.addView(control);
    EXPECT_EQ(control->getDoubleClickTime(), 300);
    EXPECT_FALSE(control->isDoubleClick());
    // 299 ms after the first click is just inside the limit of 300.
    host.advanceTicks(299);
    EXPECT_TRUE(control->isDoubleClick());
    host.advanceTicks(10);
    EXPECT_FALSE(control->isDoubleClick()) << "a third click starts a new pair";
    // Exactly 300 ms after the click that began the new pair: the limit itself is already too
    // late.
    host.advanceTicks(300);
    EXPECT_FALSE(control->isDoubleClick()) << "too late: a new first click";
    host.setDoubleClickTime(100);
    auto* fast = new CControl(CRect(0, 0, 10, 10));
    frame.addView(fast);
    EXPECT_EQ(fast->getDoubleClickTime(), 250) << "never below 250 ms";
}

TEST(ButtonMapping, SwappedButtonsExchangeLeftAndRight) {
    struct Case {
        bool left, middle, right, swapped;
        long expected;
    };
    // The swap touches left and right and leaves the middle button alone. With all three down it
    // just exchanges two set bits, so the mask is the full one again.
    const Case cases[] = {
        {true, false, false, false, kLButton},
        {true, false, false, true, kRButton},
        {false, false, true, true, kLButton},
        {false, true, false, true, kMButton},
        {true, true, true, true, kLButton | kMButton | kRButton},
        {false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapPhysicalButtons(c.left, c.middle, c.right, c.swapped), c.expected);
    }
}

TEST_F(ControlFixture, HeadlessScriptReadsPhysicalButtonsThroughTheSwap) {
    host.setButtonsSwapped(true);
    auto* probe = new ProbeView(CRect(0, 0, 50, 50));
    frame.addView(probe);
    host.click({5, 5}, kRButton | kShift);  // the physical right button of a left-handed mouse
    EXPECT_EQ(probe->lastButtons, kLButton | kShift);

    // Polls take one step each; an exhausted script reads as released.
    host.script().press({1, 1}).moveTo({11, 21}, 2);
    CDrawContext context(&frame, &frame.getSurface());
    EXPECT_EQ(context.getMouseButtons(), kRButton);
    CPoint where;
    context.getMouseLocation(where);
    EXPECT_EQ(where, CPoint(1, 1));
    // Each round of buttons and then location moves on by one step. Going from (1, 1) to (11, 21)
    // in two steps passes the midpoint (6, 11) before the end point.
    context.getMouseButtons();
    context.getMouseLocation(where);
    EXPECT_EQ(where, CPoint(6, 11));
    context.getMouseButtons();
    context.getMouseLocation(where);
    EXPECT_EQ(where, CPoint(11, 21));
    EXPECT_EQ(context.getMouseButtons(), 0);
}

struct KnobFixture : ControlFixture {
    CAnimKnob* knob = nullptr;
    void SetUp() override {
        // Eleven frames cover the range in ten intervals, so frame n stands for the value n / 10.
        CBitmap* strip = stripBitmap(20, 20, 11);
        knob = new CAnimKnob(CRect(10, 10, 30, 30), &listener, 5, 11, 20, strip);
        strip->forget();
        frame.addView(knob);
    }
};

TEST_F(KnobFixture, WheelAndArrowKeysStepByWheelIncAndStopAtTheEnds) {
    knob->setValue(0.5f);
    // One wheel notch is worth 0.1, and with Shift 0.01: 0.5 goes to 0.6 and then back to 0.59.
    // Ten notches would reach 1.59 and stop at 1.0.
    host.wheel({20, 20}, 1.0f);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6);
    host.wheel({20, 20}, -1.0f, kShift);
    EXPECT_NEAR(knob->getValue(), 0.59f, 1e-6);
    host.wheel({20, 20}, 10.0f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    frame.idle();
    // Earlier wheel turns have reported already, so the count is noted here and only its growth is
    // checked.
    const std::size_t reports = listener.values.size();
    host.wheel({20, 20}, 1.0f);
    EXPECT_EQ(listener.values.size(), reports) << "no change at the end, no report";

    // Keys reach the knob once it has the focus, which beginEdit gives it.
    knob->beginEdit();
    knob->endEdit();
    // Takes the pointer off the knob. Keys also go to the view under the mouse, so without this
    // step the test could pass without the focus.
    host.moveMouse({300, 300});
    // Down and Left lower the value and Right raises it, in the wheel's step sizes: 1.0 to 0.9,
    // with Shift to 0.89, then up to 0.99.
    host.keyDown(kVKeyDown);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-6);
    host.keyDown(kVKeyLeft, 0, kKeyModifierShift);
    EXPECT_NEAR(knob->getValue(), 0.89f, 1e-6);
    host.keyDown(kVKeyRight);
    EXPECT_NEAR(knob->getValue(), 0.99f, 1e-6);
    EXPECT_EQ(host.keyDown(kVKeyReturn), -1) << "other keys are not the knob's";
}

TEST_F(KnobFixture, FilmStripShowsTheTruncatedFrameAndADragMovesLinearly) {
    knob->setValue(0.59f);  // trunc(10 * 0.59) = 5
    frame.idle();
    // Frame 5 is grey 10 * (5 + 1) = 60. Rounding 5.9 instead of truncating it would show frame 6
    // in grey 70.
    EXPECT_EQ(greyLevel(frame.getSurface(), 15, 15), 60);

    knob->setValue(0.0f);
    // The pointer ends at y = -30, above the knob and even above the frame, and the drag still
    // counts its full way: 50 / 200 = 0.25.
    host.script().press({20, 20}).moveTo({20, -30}, 5).release();  // 50 pixels up
    host.play();
    EXPECT_NEAR(knob->getValue(), 0.25f, 1e-6);  // 200 pixels per range
    knob->setValue(0.0f);
    host.click({20, 20}, kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), knob->getDefaultValue());
}

struct MenuFixture : ControlFixture {
    COptionMenu* menu = nullptr;
    void SetUp() override {
        menu = new COptionMenu(CRect(254, 285, 264, 299), &listener, 49, nullptr, nullptr, kNoDrawStyle | kCheckStyle);
        // The "-" entries are separators, at 1 and 5 when everything is counted. Without them
        // Working, Init, Kick, Snare and Bass are 0 to 4, and these are the numbers that getValue
        // and the reports use.
        for (const char* name : {"Working", "-", "Init", "Kick", "Snare", "-", "Bass"}) {
            menu->addEntry(name);
        }
        menu->setNbItemPerColumn(4);
        frame.addView(menu);
    }
};

TEST_F(MenuFixture, CurrentCountsWithoutSeparatorsAndEntriesWithThem) {
    struct Case {
        long without;
        long with;
    };
    // Every separator passed adds one: Kick is 2 without and 3 with them, Bass is 4 and 6. There
    // are five real entries, so 5 is out of range and gives -1.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(menu->indexWithSeparators(c.without), c.with) << c.without;
    }
    EXPECT_EQ(menu->indexWithoutSeparators(1), -1) << "a separator has no index of its own";

    ASSERT_TRUE(menu->setCurrent(2));
    char text[256];
    // getCurrent returns the index and also copies the entry's name into the buffer if it is given
    // one. Null asks for the index alone, and true for the count with separators.
    EXPECT_EQ(menu->getCurrent(text), 2);
    EXPECT_STREQ(text, "Kick");
    EXPECT_EQ(menu->getCurrent(nullptr, true), 3);
    EXPECT_FLOAT_EQ(menu->getValue(), 2.0f);
    EXPECT_FALSE(menu->setCurrent(1, true)) << "a separator cannot be current";
    EXPECT_FALSE(menu->setCurrent(9));
    EXPECT_EQ(menu->getCurrent(), 2) << "refused indices leave the current entry";

    ASSERT_TRUE(menu->setEntry(3, "Big Kick"));  // counted with separators
    EXPECT_TRUE(menu->getEntry(3, text));
    EXPECT_STREQ(text, "Big Kick");
    // 7 is one past the last entry, as separators count here and the indices run from 0 to 6.
    EXPECT_FALSE(menu->setEntry(7, "x"));
    EXPECT_FALSE(menu->getEntry(-1, text));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(menu->getEntry(99), nullptr);
    EXPECT_FALSE(menu->addEntry(nullptr));
}

TEST_F(MenuFixture, PopupListInColumnsPicksTheEntryClickedAndCancelsOutside) {
    // 7 entries, 4 per column: two columns, kept inside the 400 x 309 window.
    const CRect bounds = menu->popupBounds();
    EXPECT_LE(bounds.bottom, 309);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, 400);
    EXPECT_EQ(menu->popupItemRect(4).left, menu->popupItemRect(0).right) << "entry 4 opens column 2";
    EXPECT_EQ(menu->popupItemRect(5).top, menu->popupItemRect(1).top);

    const CRect snare = menu->popupItemRect(4);
    // A few pixels inside the entry's rectangle, so the click does not depend on which entry owns
    // a shared edge.
    const CPoint onSnare{snare.left + 5, snare.top + 3};
    // The comma runs idle() before the surface is copied, so the copy shows a fully drawn frame to
    // compare with once the list has closed.
    const PixelSurface before = (frame.idle(), frame.getSurface());
    // Both clicks must be in one script: a list still open when the script ends is cancelled, as
    // the last script below shows.
    host.script().click({258, 290}).click(onSnare);  // open, then pick
    host.play();
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(listener.values, (std::vector<float>{3.0f}));
    EXPECT_EQ(frame.getSurface(), before) << "the list leaves no trace";

    host.script().click({258, 290}).click({5, 5});  // open, click beside it
    host.play();
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(listener.values.size(), 1u);

    host.script().click({258, 290});  // open and the script ends: cancelled, no hang
    host.play();
    EXPECT_EQ(listener.values.size(), 1u);

    // Sets the host's answer to the next menu in place of a click in the list. It counts with
    // separators, so 6 is Bass, which becomes current entry 4.
    host.chooseMenuEntry(6);
    host.click({258, 290});
    EXPECT_EQ(menu->getCurrent(), 4);
    host.chooseMenuEntry(1);  // a separator: no choice
    host.click({258, 290});
    EXPECT_EQ(menu->getCurrent(), 4);
    EXPECT_EQ(listener.values, (std::vector<float>{3.0f, 4.0f}));
}

// At 150 % and 200 % the in-frame list is drawn at the frame's scale into
// the window-pixel back buffer, at the control's scaled place: a click on an
// entry's scaled rectangle chooses it, and whether chosen or cancelled the
// list leaves every pixel as it was.
TEST_F(MenuFixture, PopupListInFrameAtLargerSizesPicksScaledEntriesAndLeavesNoTrace) {
    for (const int percent : {150, 200}) {
        SCOPED_TRACE(percent);
        const ScaleFactor scale(percent);
        frame.setScale(scale);
        // Puts the menu and the listener back for the second round, which would otherwise begin
        // with what the first one chose and reported.
        menu->setCurrent(0);
        listener.values.clear();
        // The host takes window pixels, so the place to click has to be scaled: (258, 290) becomes
        // (387, 435) at 150 % and (516, 580) at 200 %.
        const CPoint opener = scale.toWindow(CPoint(258, 290));
        const CRect bounds = menu->popupBounds();
        // popupBounds answers in window pixels and must match the list built for the same factor;
        // otherwise clicks and drawing would disagree.
        EXPECT_EQ(bounds.width(), menu->popupList(scale.factor()).size().x);
        EXPECT_LE(bounds.bottom, scale.toWindow(menu->getViewSize()).top) << "no room below: above it";
        EXPECT_LE(bounds.right, frame.getWindowSize().width());

        const PixelSurface before = (frame.idle(), frame.getSurface());
        host.script().click(opener).click({5, 5});  // open, click beside it: cancelled
        host.play();
        EXPECT_EQ(frame.getSurface(), before) << "a cancelled list leaves no trace";
        host.script().click(opener);  // open and the script ends: cancelled
        host.play();
        EXPECT_EQ(frame.getSurface(), before);
        EXPECT_TRUE(listener.values.empty());

        // Asked again in each round, because the entry's rectangle changes with the scale.
        const CRect snare = menu->popupItemRect(4);
        host.script().click(opener).click({snare.left + 5, snare.top + 3});
        host.play();
        EXPECT_EQ(menu->getCurrent(), 3);
        EXPECT_EQ(listener.values, (std::vector<float>{3.0f}));
        // The reference copy was taken with entry 0 current, so that state is restored before the
        // pixels are compared.
        menu->setCurrent(0);
        frame.idle();
        EXPECT_EQ(frame.getSurface(), before) << "nor does a chosen one";
    }
}

TEST_F(ControlFixture, TextEditCommitsOnEnterCancelsOnEscapeAndCommitsWhenLeft) {
    auto* field = new CTextEdit(CRect(138, 285, 251, 299), &listener, 43, "Init");
    frame.addView(field);
    // Gives the later click at (5, 5) a view to land on, away from the text field.
    auto* other = new ProbeView(CRect(0, 0, 20, 20));
    frame.addView(other);

    host.click({150, 290});
    ASSERT_TRUE(field->isEditing());
    // Editing starts with the caret behind the text: Back makes "Ini" of "Init", and the typed "k
    // Bass" is added at the end.
    host.keyDown(kVKeyBack);
    host.typeText("k Bass");
    EXPECT_EQ(field->getEditText(), "Inik Bass");
    EXPECT_STREQ(field->getText(), "Init") << "nothing taken before Enter";
    EXPECT_TRUE(listener.values.empty());
    host.keyDown(kVKeyReturn);
    EXPECT_FALSE(field->isEditing());
    EXPECT_STREQ(field->getText(), "Inik Bass");
    EXPECT_EQ(listener.values.size(), 1u);

    host.click({150, 290});
    host.typeText("xyz");
    host.keyDown(kVKeyEscape);
    EXPECT_STREQ(field->getText(), "Inik Bass");
    EXPECT_EQ(listener.values.size(), 1u);

    host.click({150, 290});
    // Home moves the caret to the front, so "A " goes before the text and not after it.
    host.keyDown(kVKeyHome);
    host.typeText("A ");
    host.click({5, 5});  // a click elsewhere takes the focus and commits
    EXPECT_STREQ(field->getText(), "A Inik Bass");
    EXPECT_EQ(listener.values.size(), 2u);

    // One more than the longest text, for the closing zero that getText writes.
    char buffer[CTextEdit::kMaxTextLength + 1];
    field->setText(std::string(400, 'n').c_str());
    field->getText(buffer);
    EXPECT_EQ(std::string(buffer).size(), CTextEdit::kMaxTextLength);
    field->setText(nullptr);
    EXPECT_STREQ(field->getText(), "");
}

TEST_F(ControlFixture, TextEditTakesAnyCharacterStepsOverWholeOnesAndStopsAtItsLimit) {
    auto* field = new CTextEdit(CRect(138, 285, 251, 299), &listener, 43, "");
    field->setMaxLength(24);
    frame.addView(field);
    host.click({150, 290});
    // Cyrillic, a snowman, an emoji beyond the Basic Multilingual Plane.
    host.typeText("\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB \xE2\x98\x83\xF0\x9F\x8E\xB8");
    EXPECT_EQ(field->getEditText(), "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB \xE2\x98\x83\xF0\x9F\x8E\xB8");
    host.keyDown(kVKeyLeft);  // before the emoji
    host.keyDown(kVKeyBack);  // the snowman, whole
    host.keyDown(kVKeyHome);
    host.keyDown(kVKeyDelete);  // the first letter, whole
    EXPECT_EQ(field->getEditText(), "\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB \xF0\x9F\x8E\xB8");
    EXPECT_TRUE(quorval::isValidUtf8(field->getEditText()));

    // 13 bytes so far: room for five two-byte letters, then one byte; a
    // character that would not fit whole is refused, a smaller one still fits.
    host.keyDown(kVKeyEnd);
    host.typeText("\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xF0\x9F\x8E\xB8z");
    EXPECT_EQ(field->getEditText().size(), 24u);
    EXPECT_EQ(field->getEditText().substr(13), "\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1z");
    // Control characters and values that are no character are not typed.
    for (const long character : {0x7FL, 0x85L, 0xD800L, 0x110000L}) {
        host.keyDown(kVKeyHome);
        host.keyDown(kVKeyDelete);
        host.keyDown(0, character);
    }
    EXPECT_EQ(field->getEditText(), " \xF0\x9F\x8E\xB8\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1z");
    host.keyDown(kVKeyReturn);
    EXPECT_TRUE(quorval::isValidUtf8(field->getText()));

    // A text set from outside is cut at a character boundary.
    field->setText(std::string(300, 'a').append("\xE9\x9F\xB3").c_str());
    EXPECT_EQ(std::string(field->getText()), std::string(CTextEdit::kMaxTextLength, 'a'));
    field->setText((std::string(254, 'a') + "\xE9\x9F\xB3").c_str());
    EXPECT_EQ(std::string(field->getText()), std::string(254, 'a'));
}

struct SplashFixture : ControlFixture {
    CSplashScreen* splash = nullptr;
    void SetUp() override {
        // The picture is 276 high in a frame of 309, which leaves a strip at the bottom where a
        // click misses it.
        CBitmap* about = solidBitmap(400, 276, kYellowCColor);
        splash = new CSplashScreen(CRect(96, 22, 304, 46), &listener, 13, about, CRect(0, 0, 400, 276));
        about->forget();
        frame.addView(splash);
    }
};

TEST_F(SplashFixture, LeftClickOnTheHotspotWithEdgesOpensAndOnThePictureCloses) {
    // The bottom and right edges belong to the hotspot: y = 46 and x = 304 still hit, while x =
    // 95, one pixel left of it, does not.
    EXPECT_TRUE(splash->hitTest({200, 46}, kLButton));
    EXPECT_TRUE(splash->hitTest({304, 22}, kLButton));
    EXPECT_FALSE(splash->hitTest({95, 22}, kLButton));
    EXPECT_FALSE(splash->hitTest({200, 30}, kRButton));

    host.click({200, 30}, kRButton);
    EXPECT_EQ(frame.getModalView(), nullptr);
    host.click({96, 22});
    ASSERT_NE(frame.getModalView(), nullptr);
    EXPECT_FLOAT_EQ(splash->getValue(), 1.0f);
    frame.idle();
    // The last pixel of the 400 x 276 picture, so the whole of it has been drawn and not just the
    // hotspot's area.
    EXPECT_EQ(frame.getSurface().color(399, 275), kYellowCColor);

    host.click({10, 290});  // below the picture: nothing
    host.click({10, 10}, kRButton);
    EXPECT_NE(frame.getModalView(), nullptr);
    host.click({400, 276});  // the picture's far corner, edges included
    EXPECT_EQ(frame.getModalView(), nullptr);
    EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(frame.isDirty()) << "what lay under the picture is redrawn";
}

TEST_F(SplashFixture, RefusedModalViewLeavesTheHotspotClosed) {
    ProbeView other(CRect(0, 0, 10, 10));
    ASSERT_TRUE(frame.setModalView(&other));
    CDrawContext context(&frame, &frame.getSurface());
    // Inside the hotspot but outside the modal view. The splash is called directly because the
    // frame would not pass on a click there while another view is modal.
    CPoint where(100, 30);
    splash->mouse(&context, where, kLButton);  // the frame refuses the picture
    EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(frame.getModalView(), &other);
    EXPECT_TRUE(listener.values.empty());
    // The modal view is a local of this test and the frame outlives it, so the frame has to let go
    // of it first.
    frame.setModalView(nullptr);
}

TEST_F(SplashFixture, ClosingTheWindowWhileThePictureIsShownLeavesNothingBehind) {
    host.click({150, 30});
    ASSERT_NE(frame.getModalView(), nullptr);
    // The fixture's frame goes now, with the picture open (checked by the sanitizers).
}

TEST_F(ControlFixture, ButtonsReportPressAndReleaseInOrder) {
    // Shared by three controls and released after the last is built. The rocker and the kick
    // button use frames 14 high; the on/off button splits the full height of 42 into two halves of
    // 21.
    CBitmap* strip = stripBitmap(31, 14, 3);
    auto* rocker = new CRockerSwitch(CRect(269, 285, 300, 299), &listener, 44, 14, strip);
    auto* kick = new CKickButton(CRect(119, 294, 131, 308), &listener, 45, 14, strip);
    auto* toggle = new COnOffButton(CRect(0, 0, 31, 21), &listener, 50, strip);
    strip->forget();
    frame.addView(rocker);
    frame.addView(kick);
    frame.addView(toggle);

    // x = 270 is in the rocker's left half, which gives -1; the right half gives 1. Holding the
    // button for three polls adds no report, and letting go returns to 0.
    host.script().press({270, 290}).hold(3).release();
    host.play();
    EXPECT_EQ(listener.values, (std::vector<float>{-1.0f, 0.0f}));
    listener.values.clear();
    host.click({299, 290});
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));

    listener.values.clear();
    // Pressing reports 1, leaving the button 0, coming back 1 and releasing 0, so a press is
    // closed by a 0 wherever the pointer goes.
    host.script().press({125, 300}).moveTo({200, 200}).moveTo({125, 300}).release();
    host.play();
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}))
        << "pressed only while the pointer is on the button";

    listener.values.clear();
    // The first click switches on and the second off. The right click changes nothing, so there
    // are two reports for three clicks.
    host.click({5, 5});
    host.click({5, 5});
    host.click({5, 5}, kRButton);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    frame.idle();
    EXPECT_EQ(greyLevel(frame.getSurface(), 2, 2), 10) << "off: the upper half";
}

}  // namespace
