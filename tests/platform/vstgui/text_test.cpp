#include <gtest/gtest.h>

#include "tests/platform/vstgui/gui_test_support.h"
#include "platform/os/utf8_text.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/text_fitting.h"
#include "platform/vstgui/text_renderer.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// Bounding box of the pixels that differ from the background.
CRect inkBox(const PixelSurface& s, CColor background) {
    // Starts inside out, so the first ink pixel sets all four edges. Without ink it stays at
    // (width, height, 0, 0), a value the opaque text test compares with.
    CRect box(s.width(), s.height(), 0, 0);
    for (CCoord y = 0; y < s.height(); ++y) {
        for (CCoord x = 0; x < s.width(); ++x) {
            if (s.color(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // One past the pixel, because right and bottom are exclusive.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

class TextDrawing : public ::testing::Test {
protected:
    // A skip during SetUp keeps the test body from running.
    void SetUp() override {
        if (!textAvailable()) {
            GTEST_SKIP() << "no Arial-compatible face installed";
        }
    }
    // Draws on a fresh surface at each call, so the boxes of two calls can be compared without one
    // text covering the other.
    CRect drawn(CHoriTxtAlign align, const char* text, CFont font = kNormalFont) {
        PixelSurface surface(120, 30, kBlackCColor);
        CDrawContext context(nullptr, &surface);
        context.setFont(font);
        context.setFontColor(CColor{200, 200, 200, 255});
        context.drawString(text, textRect, 0, align);
        return inkBox(surface, kBlackCColor);
    }
    const CRect textRect{10, 5, 110, 25};
};

TEST_F(TextDrawing, AlignmentPlacesTheTextAtTheEdgesOrTheMiddleOfItsRectangle) {
    const CRect left = drawn(kLeftText, "v. 1.1.2");
    const CRect centre = drawn(kCenterText, "v. 1.1.2");
    const CRect right = drawn(kRightText, "v. 1.1.2");
    ASSERT_FALSE(left.isEmpty());
    // A range and not one value, since a glyph may have a blank column at its side.
    EXPECT_GE(left.left, textRect.left + 1) << "one pixel in from the left edge";
    EXPECT_LE(left.left, textRect.left + 2);
    EXPECT_LE(right.right, textRect.right - 1);
    EXPECT_GE(right.right, textRect.right - 3);
    // Both gaps are measured to the ink; uneven blank columns at the two ends explain the allowed
    // difference of 2.
    const int leftGap = centre.left - textRect.left;
    const int rightGap = textRect.right - centre.right;
    EXPECT_LE(std::abs(leftGap - rightGap), 2);
    EXPECT_EQ(left.width(), centre.width()) << "alignment moves the text, never changes it";
    EXPECT_EQ(left.top, right.top);
    // Vertically centred: the 12-pixel cell sits in the middle of the 20 rows.
    EXPECT_GE(left.top, textRect.top + 3);
    // The cell leaves (20 - 12) / 2 = 4 rows above and below; the checks allow a little less for
    // ink near its edges.
    EXPECT_LE(left.bottom, textRect.bottom - 2);
}

TEST_F(TextDrawing, SmallerFontsAreSmallerAndTextIsClippedToItsRectangle) {
    const CRect normal = drawn(kLeftText, "Kick", kNormalFont);
    const CRect small = drawn(kLeftText, "Kick", kNormalFontSmall);
    // Equal widths pass too: one pixel less in size need not make a short word narrower.
    EXPECT_LT(small.width(), normal.width() + 1);
    EXPECT_LE(small.height(), normal.height());
    EXPECT_EQ(standardFontSize(kNormalFont), 12);
    EXPECT_EQ(standardFontSize(kNormalFontSmall), 11);
    // A font number without an entry gets the size of the normal font.
    EXPECT_EQ(standardFontSize(static_cast<CFont>(99)), 12);

    PixelSurface surface(60, 20, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFontColor(kWhiteCColor);
    // The rectangle ends at 30 on a surface 60 wide, so ink past it would land on the surface and
    // be found.
    context.drawString("a long text that cannot fit", CRect(5, 2, 30, 18), 0, kLeftText);
    const CRect box = inkBox(surface, kBlackCColor);
    EXPECT_GE(box.left, 5);
    EXPECT_LE(box.right, 30);
    context.drawString(nullptr, CRect(0, 0, 60, 20));  // no text, no harm
    EXPECT_GT(context.getStringWidth("Kick"), 10);
    EXPECT_EQ(context.getStringWidth(""), 0);
}

TEST_F(TextDrawing, OpaqueTextFillsItsRectangleFirst) {
    PixelSurface surface(40, 20, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFillColor(CColor{207, 222, 235, 255});
    context.setFontColor(CColor{76, 76, 72, 255});
    // The argument 1 asks for the background to be filled with the fill colour; the other tests
    // pass 0 and keep what was there.
    context.drawString("A", CRect(0, 0, 40, 20), 1, kCenterText);
    EXPECT_EQ(surface.color(0, 0), (CColor{207, 222, 235, 255}));
    // The rectangle compared with is what inkBox returns for a 40 by 20 surface without ink.
    EXPECT_NE(inkBox(surface, CColor{207, 222, 235, 255}), CRect(40, 20, 0, 0)) << "text was drawn";
}

TEST_F(TextDrawing, Utf8DrawsOneGlyphPerCharacterAndAMarkForWhatTheFontLacks) {
    // "Ж" is one glyph of the face, not the Latin-1 letters of its bytes.
    const CCoord letter = measureText("\xD0\x96", 12, 0);
    EXPECT_GT(letter, 0);
    EXPECT_NE(drawn(kLeftText, "\xD0\x96"), drawn(kLeftText, "\xC3\x90\xC2\x96"));
    // A byte that is not UTF-8 shows as the replacement character; a
    // character the face lacks (an emoji) shows a mark too, not nothing.
    EXPECT_EQ(drawn(kLeftText, "a\xE9"), drawn(kLeftText, "a\xEF\xBF\xBD"));
    EXPECT_FALSE(drawn(kLeftText, "\xF0\x9F\x8E\xB8").isEmpty());
}

TEST_F(TextDrawing, TextTooWideIsCutAtACharacterBoundary) {
    PixelSurface surface(120, 30, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFont(kNormalFont);
    std::string cyrillic;
    for (int i = 0; i < 30; ++i) {
        cyrillic += "\xD0\x96";
    }
    const std::string fitted = fitTextToWidth(context, cyrillic, 60);
    ASSERT_GT(fitted.size(), std::string(kEllipsis).size());
    EXPECT_TRUE(quorval::isValidUtf8(fitted));
    EXPECT_EQ(fitted.substr(fitted.size() - std::string(kEllipsis).size()), kEllipsis);
}

TEST_F(TextDrawing, TextWiderThanItsWidthKeepsItsLongestFittingBeginningAndAnEllipsis) {
    PixelSurface surface(10, 10);
    CDrawContext context(nullptr, &surface);
    context.setFont(kNormalFontSmall);
    const std::string name = "Mastering Bus Glue Wide!";
    // The cases are built around the measured width, so they hold for whichever font is installed:
    // full just fits, and full - 1 is the smallest shortage.
    const CCoord full = context.getStringWidth(name.c_str());
    struct Case {
        CCoord width;
        bool cut;
    };
    for (const Case& c :
         {Case{full, false}, Case{full + 20, false}, Case{full - 1, true}, Case{111, true}, Case{40, true}}) {
        SCOPED_TRACE(c.width);
        const std::string shown = fitTextToWidth(context, name, c.width);
        EXPECT_LE(context.getStringWidth(shown.c_str()), c.width);
        if (!c.cut) {
            EXPECT_EQ(shown, name);
            continue;
        }
        // At least one letter must stand before the dots. The check has to stop the test here,
        // because the next line subtracts 3 from the size.
        ASSERT_GT(shown.size(), 3u);
        const std::string beginning = shown.substr(0, shown.size() - 3);
        EXPECT_EQ(shown.substr(beginning.size()), "...");
        EXPECT_EQ(name.substr(0, beginning.size()), beginning);
        // If one more character with the dots is too wide, the beginning kept was the longest
        // possible.
        const std::string oneMore = name.substr(0, beginning.size() + 1) + "...";
        EXPECT_GT(context.getStringWidth(oneMore.c_str()), c.width) << "not the longest beginning that fits";
    }
    EXPECT_EQ(fitTextToWidth(context, name, 2), "") << "not even the ellipsis fits";
    EXPECT_EQ(fitTextToWidth(context, "", 0), "");
}

// The program name field: 113 pixels, small font, centred, a one-pixel frame.
class NameField : public TextDrawing {
protected:
    // The skip in the base SetUp only returns from that function, so it has to be asked for again
    // here before the field is built.
    void SetUp() override {
        TextDrawing::SetUp();
        if (IsSkipped()) {
            return;
        }
        field = new CTextEdit(kField, nullptr, 43, kLongName);
        field->setFont(kNormalFontSmall);
        field->setBackColor(kBack);
        field->setFontColor(kInk);
        field->setFrameColor(kInk);
        field->setHoriAlign(kCenterText);
    }
    // Runs after a skipped SetUp as well, when the field is still null.
    void TearDown() override {
        if (field != nullptr) {
            field->forget();
        }
    }
    // Columns of the field's inside (frame excluded) that hold ink.
    CRect inkInside() {
        // Large enough to hold the field at its own coordinates, so no offset is needed.
        PixelSurface surface(400, 309, kBlackCColor);
        CDrawContext context(nullptr, &surface);
        field->draw(&context);
        CRect box(400, 309, 0, 0);
        for (CCoord y = kField.top + 1; y < kField.bottom - 1; ++y) {
            for (CCoord x = kField.left + 1; x < kField.right - 1; ++x) {
                // Blended edge pixels of the glyphs count as ink too. Only left and right are
                // updated, so top and bottom of the result mean nothing.
                if (surface.color(x, y) != kBack) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x + 1);
                }
            }
        }
        return box;
    }

    // The caret: the one column drawn in the font colour from two rows below
    // the top to two above the bottom; -1 when none is shown.
    CCoord caretColumn() {
        // Draws the field anew and returns the leftmost column that is solid in the font colour
        // over the rows checked. Glyph edges are blended with the background and don't match it
        // exactly.
        PixelSurface surface(400, 309, kBlackCColor);
        CDrawContext context(nullptr, &surface);
        field->draw(&context);
        for (CCoord x = kField.left + 1; x < kField.right - 1; ++x) {
            bool full = true;
            for (CCoord y = kField.top + 2; y < kField.bottom - 2; ++y) {
                full = full && surface.color(x, y) == kInk;
            }
            if (full) {
                return x;
            }
        }
        return -1;
    }

    // 251 - 138 = 113 pixels wide and 14 high; the frame takes one pixel on each side.
    static constexpr CRect kField{138, 285, 251, 299};
    static constexpr CColor kBack{207, 222, 235, 255};
    static constexpr CColor kInk{76, 76, 72, 255};
    static constexpr const char* kLongName = "WWWW Mastering Bus Glue";
    CTextEdit* field = nullptr;
};

TEST_F(NameField, LongNameShowsItsBeginningWithAnEllipsisClearOfTheFrame) {
    const CRect ink = inkInside();
    // With the frame in the first column, this asks for at least one blank column between it and
    // the text.
    EXPECT_GE(ink.left, kField.left + 2) << "the beginning is cut off";
    EXPECT_LE(ink.right, kField.right - 2) << "the end runs into the frame";
    field->setText("Kick");
    const CRect shortInk = inkInside();
    // The right edge is exclusive in both rectangles, so the two gaps are counted alike.
    EXPECT_LE(std::abs((shortInk.left - kField.left) - (kField.right - shortInk.right)), 2)
        << "short names stay centred";
}

TEST_F(NameField, WhileEditingTheCaretStaysInViewAtEitherEnd) {
    // The name is wider than the field, so the text has to scroll for its end and the caret to be
    // seen.
    field->takeFocus();  // caret after the last character
    const CCoord atEnd = caretColumn();
    EXPECT_GE(atEnd, kField.right - 3) << "the caret after the end of the text is shown";
    // Together the bounds allow the last two columns inside the frame.
    EXPECT_LE(atEnd, kField.right - 2);
    // A named variable, because onKeyDown takes the key by a reference that is not const.
    VstKeyCode home{0, kVKeyHome, 0};
    field->onKeyDown(home);
    const CCoord atStart = caretColumn();
    EXPECT_GE(atStart, kField.left + 1) << "the caret before the beginning is shown";
    EXPECT_LE(atStart, kField.left + 2);
    EXPECT_LE(inkInside().left, kField.left + 2) << "and so is the beginning";
    VstKeyCode end{0, kVKeyEnd, 0};
    field->onKeyDown(end);
    // Going to the start and back gives the same view as the first focus, so the scroll position
    // does not depend on the way there.
    EXPECT_EQ(caretColumn(), atEnd);
}

}  // namespace
