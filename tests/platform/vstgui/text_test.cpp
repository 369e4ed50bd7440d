#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "text_renderer.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// Bounding box of the pixels that differ from the background.
CRect inkBox(const PixelSurface& s, CColor background) {
    CRect box(s.width(), s.height(), 0, 0);
    for (CCoord y = 0; y < s.height(); ++y) {
        for (CCoord x = 0; x < s.width(); ++x) {
            if (s.color(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!textAvailable()) {
            GTEST_SKIP() << "no Arial-compatible face installed";
        }
    }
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
    EXPECT_GE(left.left, textRect.left + 1) << "one pixel in from the left edge";
    EXPECT_LE(left.left, textRect.left + 2);
    EXPECT_LE(right.right, textRect.right - 1);
    EXPECT_GE(right.right, textRect.right - 3);
    const int leftGap = centre.left - textRect.left;
    const int rightGap = textRect.right - centre.right;
    EXPECT_LE(std::abs(leftGap - rightGap), 2);
    EXPECT_EQ(left.width(), centre.width()) << "alignment moves the text, never changes it";
    EXPECT_EQ(left.top, right.top);
    // Vertically centred: the 12-pixel cell sits in the middle of the 20 rows.
    EXPECT_GE(left.top, textRect.top + 3);
    EXPECT_LE(left.bottom, textRect.bottom - 2);
}

TEST_F(TextDrawing, SmallerFontsAreSmallerAndTextIsClippedToItsRectangle) {
    const CRect normal = drawn(kLeftText, "Kick", kNormalFont);
    const CRect small = drawn(kLeftText, "Kick", kNormalFontSmall);
    EXPECT_LT(small.width(), normal.width() + 1);
    EXPECT_LE(small.height(), normal.height());
    EXPECT_EQ(standardFontSize(kNormalFont), 12);
    EXPECT_EQ(standardFontSize(kNormalFontSmall), 11);
    EXPECT_EQ(standardFontSize(static_cast<CFont>(99)), 12);

    PixelSurface surface(60, 20, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFontColor(kWhiteCColor);
    context.drawString("a long text that cannot fit", CRect(5, 2, 30, 18), 0, kLeftText);
    const CRect box = inkBox(surface, kBlackCColor);
    EXPECT_GE(box.left, 5);
    EXPECT_LE(box.right, 30);
    context.drawString(nullptr, CRect(0, 0, 60, 20)); // no text, no harm
    EXPECT_GT(context.getStringWidth("Kick"), 10);
    EXPECT_EQ(context.getStringWidth(""), 0);
}

TEST_F(TextDrawing, OpaqueTextFillsItsRectangleFirst) {
    PixelSurface surface(40, 20, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setFillColor(CColor{207, 222, 235, 255});
    context.setFontColor(CColor{76, 76, 72, 255});
    context.drawString("A", CRect(0, 0, 40, 20), 1, kCenterText);
    EXPECT_EQ(surface.color(0, 0), (CColor{207, 222, 235, 255}));
    EXPECT_NE(inkBox(surface, CColor{207, 222, 235, 255}), CRect(40, 20, 0, 0)) << "text was drawn";
}

} // namespace
