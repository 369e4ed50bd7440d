// The pop-up list's keyboard walk and its placement, without a display.
#include <gtest/gtest.h>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/popup_list.h"
#include "platform/vstgui/popup_menu_panel.h"
#include "platform/vstgui/text_renderer.h"

#include <algorithm>

namespace {

using namespace VSTGUI;

// Seven entries in columns of three: 0 1 2 | 3 4 5 | 6, with separators at 1 and 5.
PopupList sevenInThrees() {
    // The two threes are the checked entry, where a panel's highlight starts, and the number of
    // entries in a column.
    return PopupList({"Working", "-", "Init", "Kick", "Snare", "-", "Bass"}, 3, 3, kNormalFont);
}

// Walks the list with afterKey, which takes an entry and a key and returns the next entry. From
// -1, no entry, Down goes to the first and Up to the last.
TEST(PopupList, KeysStepOverSeparatorsWrapAndMoveByColumns) {
    const PopupList list = sevenInThrees();
    struct Case {
        long from;
        unsigned char key;
        long to;
    };
    // Right from 2 would reach 5, a separator, and goes on to 6; Left from 4 would reach 1 and
    // goes on to 2. Tab leaves the entry as it was.
    const Case cases[] = {
        {0, kVKeyDown, 2}, {2, kVKeyUp, 0},    {4, kVKeyDown, 6},  {6, kVKeyDown, 0},
        {0, kVKeyUp, 6},   {-1, kVKeyDown, 0}, {-1, kVKeyUp, 6},   {4, kVKeyHome, 0},
        {2, kVKeyEnd, 6},  {0, kVKeyRight, 3}, {3, kVKeyRight, 6}, {2, kVKeyRight, 6},
        {6, kVKeyLeft, 3}, {4, kVKeyLeft, 2},  {4, kVKeyTab, 4},  // Left lands on a separator: the next entry
    };
    for (const Case& c : cases) {
        // The key is widened to int so that a failure prints its number and not a raw character.
        EXPECT_EQ(list.afterKey(c.from, c.key), c.to) << "from " << c.from << " key " << int{c.key};
    }
    EXPECT_EQ(list.itemRect(3).top, list.itemRect(0).top) << "entry 3 opens the second column";
    EXPECT_EQ(list.entryAt(CPoint(list.itemRect(1).left + 2, list.itemRect(1).top + 2)), -1)
        << "a separator is no entry";
}

TEST(PopupList, PlacedBelowElseAboveThenMovedOntoTheArea) {
    const CRect screen(0, 0, 640, 480);
    // A size, not a position: the list is 100 wide and 300 high.
    const CPoint list{100, 300};
    struct Case {
        CRect anchor;
        CRect placed;
    };
    // At anchor 400 to 414 the list would end at 714, below the screen, so it goes above: 400 -
    // 300 = 100. At 200 to 214 neither side has room, so its top becomes 480 - 300 = 180.
    const Case cases[] = {
        {CRect(10, 10, 20, 24), CRect(10, 24, 110, 324)},        // room below
        {CRect(10, 400, 20, 414), CRect(10, 100, 110, 400)},     // above the control
        {CRect(600, 400, 610, 414), CRect(540, 100, 640, 400)},  // and in from the right edge
        {CRect(10, 200, 20, 214), CRect(10, 180, 110, 480)},     // fits neither: on the bottom edge
        {CRect(-30, 10, -20, 24), CRect(0, 24, 100, 324)},       // control off the left edge
    };
    for (const Case& c : cases) {
        const CRect placed = PopupList::place(list, c.anchor, screen);
        EXPECT_EQ(placed.left, c.placed.left);
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.right, c.placed.right);
        EXPECT_EQ(placed.bottom, c.placed.bottom);
    }
}

TEST(PopupMenuPanel, OpeningReleaseChoosesOnlyAfterADragAndAPressOutsideCancels) {
    const PopupList list = sevenInThrees();
    const CRect kick = list.itemRect(3);
    const CPoint onKick{kick.left + 3, kick.top + 3};

    PopupMenuPanel clicked(list);
    EXPECT_EQ(clicked.highlightedEntry(), 3) << "the highlight starts on the checked entry";
    // The panel has seen neither a press nor a movement yet, so this release must not choose
    // anything.
    clicked.mouseUp(onKick);  // the opening click's release, where the list appeared
    EXPECT_FALSE(clicked.finished());
    clicked.mouseDown(onKick, kLButton, 1);
    clicked.mouseUp(onKick);
    EXPECT_TRUE(clicked.finished());
    EXPECT_EQ(clicked.chosenEntry(), 3);

    PopupMenuPanel dragged(list);
    // Movement before the release marks the opening click as a drag, so a single release is enough
    // to choose.
    dragged.mouseMoved(onKick);
    dragged.mouseUp(onKick);
    EXPECT_EQ(dragged.chosenEntry(), 3);

    PopupMenuPanel outside(list);
    // The press alone ends the panel, without waiting for a release, and the choice stays -1.
    outside.mouseDown(CPoint(-5, 10), kLButton, 1);
    EXPECT_TRUE(outside.finished());
    EXPECT_EQ(outside.chosenEntry(), -1);

    PopupMenuPanel onSeparator(list);
    const CRect line = list.itemRect(1);
    onSeparator.mouseDown(CPoint(line.left + 3, line.top + 3), kLButton, 1);
    onSeparator.mouseUp(CPoint(line.left + 3, line.top + 3));
    EXPECT_FALSE(onSeparator.finished()) << "a click on a separator keeps the list open";
}

}  // namespace

// The check mark keeps clear of its entry's text at every editor size: the
// pixels it adds end left of the first pixel of the text, with a gap.
TEST(PopupList, CheckMarkStaysClearOfTheTextAtEverySize) {
    if (!textAvailable()) {
        GTEST_SKIP() << "no Arial-compatible face installed";
    }
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        const PopupList checked({"Working", "-", "Kick"}, 2, 16, kNormalFont, scale);
        const PopupList unchecked({"Working", "-", "Kick"}, -1, 16, kNormalFont, scale);
        const CPoint extent = checked.size();
        PixelSurface withMark(extent.x, extent.y);
        PixelSurface without(extent.x, extent.y);
        checked.draw(withMark, CPoint(0, 0), -1);
        unchecked.draw(without, CPoint(0, 0), -1);
        const CRect row = checked.itemRect(2);
        const PixelSurface background = [&] {
            PixelSurface empty(extent.x, extent.y);
            PopupList({"Working", "-", ""}, -1, 16, kNormalFont, scale).draw(empty, CPoint(0, 0), -1);
            return empty;
        }();
        CCoord markRight = -1;
        CCoord textLeft = extent.x;
        for (CCoord y = row.top; y < row.bottom; ++y) {
            for (CCoord x = row.left; x < row.right; ++x) {
                if (withMark.color(x, y) != without.color(x, y)) {
                    markRight = std::max(markRight, x);
                }
                if (without.color(x, y) != background.color(x, y)) {
                    textLeft = std::min(textLeft, x);
                }
            }
        }
        ASSERT_GE(markRight, 0) << "no mark drawn";
        ASSERT_LT(textLeft, extent.x) << "no text drawn";
        EXPECT_LT(markRight + 1, textLeft) << "the mark touches the text";
    }
}
