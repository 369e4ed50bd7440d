// The mapping of panel pixels onto window pixels at the editor's sizes, and
// drawing through a context at a size.
#include <gtest/gtest.h>

#include <limits>

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/scale_factor.h"
#include "platform/vstgui/text_renderer.h"

namespace {

using namespace VSTGUI;

TEST(ScaleFactor, EveryWindowPixelBelongsToThePanelPixelWhoseImageHoldsIt) {
    for (int percent : {100, 125, 150, 200, 300}) {
        SCOPED_TRACE(percent);
        const ScaleFactor scale(percent);
        // Starts below zero because plain integer division rounds towards zero there: at 200 %
        // window pixel -1 belongs to panel pixel -1, not 0.
        for (CCoord x = -20; x < 1300; ++x) {
            const CCoord panel = scale.toPanel(x);
            ASSERT_LE(scale.toWindow(panel), x) << x;
            ASSERT_GT(scale.toWindow(panel + 1), x) << x;
        }
        // images of neighbouring panel pixels touch: no window pixel is skipped or shared
        for (CCoord p = -10; p < 500; ++p) {
            // A strict increase also means that no panel pixel shrinks to nothing.
            ASSERT_LT(scale.toWindow(p), scale.toWindow(p + 1)) << p;
        }
        EXPECT_EQ(CRect(0, 0, scale.toWindow(400), scale.toWindow(309)), scale.toWindow(CRect(0, 0, 400, 309)));
    }
    // 309 * 1.5 = 463.5.
    EXPECT_EQ(464, ScaleFactor(150).toWindow(309)) << "halves round up";
    EXPECT_EQ(100, ScaleFactor(0).percent()) << "no size is 100 %";
}

TEST(ScaleFactor, HostFactorsGoToTheNearestEditorSize) {
    // The sizes chosen are 100, 150 and 200, and halfway values go up: 1.25 gives 150 and 1.75
    // gives 200. Factors beyond either end stay at the nearest size, as do zero and negative ones.
    const struct {
        double factor;
        int percent;
    } cases[] = {{0.0, 100},  {-2.0, 100}, {1.0, 100}, {1.24, 100}, {1.25, 150}, {1.5, 150},
                 {1.74, 150}, {1.75, 200}, {2.0, 200}, {4.0, 200},  {0.5, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.percent, editorSizeForFactor(c.factor)) << c.factor;
    }
    // NaN compares false with any number, so it needs a defined result of its own.
    EXPECT_EQ(100, editorSizeForFactor(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ScaledDrawing, RectanglesLinesAndPicturesCoverTheirWindowPixels) {
    const ScaleFactor scale(200);
    PixelSurface surface(40, 40, kBlackCColor);
    CDrawContext context(nullptr, &surface);
    context.setScale(scale);
    context.setFillColor(kRedCColor);
    // At 200 % this becomes (2, 2, 6, 4) in window pixels, right and bottom exclusive.
    context.fillRect(CRect(1, 1, 3, 2));
    EXPECT_EQ(kRedCColor, surface.color(2, 2));
    EXPECT_EQ(kRedCColor, surface.color(5, 3));
    EXPECT_EQ(kBlackCColor, surface.color(6, 2)) << "right edge outside";
    EXPECT_EQ(kBlackCColor, surface.color(2, 4)) << "bottom edge outside";

    context.setFrameColor(kGreenCColor);
    // Panel row 10 covers window rows 20 and 21. The end point is left out before scaling, so the
    // line stops at window pixel 9.
    context.drawLine(CPoint(0, 10), CPoint(5, 10));
    EXPECT_EQ(kGreenCColor, surface.color(0, 20));
    EXPECT_EQ(kGreenCColor, surface.color(9, 21)) << "a one-pixel pen is two window pixels wide";
    EXPECT_EQ(kBlackCColor, surface.color(0, 22));

    // a picture of one size only is enlarged, each pixel onto its image
    PixelSurface two(2, 1, kBlackCColor);
    two.setPixel(0, 0, packPixel(kBlueCColor));
    two.setPixel(1, 0, packPixel(kYellowCColor));
    CBitmap* picture = new CBitmap(two);
    // The 2 by 1 rectangle covers window pixels 20 to 23 by 20 to 21, so each picture pixel fills
    // a 2 by 2 block.
    picture->draw(&context, CRect(10, 10, 12, 11));
    EXPECT_EQ(kBlueCColor, surface.color(20, 20));
    EXPECT_EQ(kBlueCColor, surface.color(21, 21));
    EXPECT_EQ(kYellowCColor, surface.color(22, 20));
    EXPECT_EQ(kYellowCColor, surface.color(23, 21));
    EXPECT_EQ(kBlackCColor, surface.color(24, 20));
    picture->forget();
}

TEST(ScaledDrawing, TextGrowsWithTheSizeAndMeasuresInPanelPixels) {
    if (!textAvailable()) {
        GTEST_SKIP() << "no Arial-compatible face installed";
    }
    PixelSurface surface(10, 10);
    CDrawContext context(nullptr, &surface);
    context.setFont(kNormalFontSmall);
    // Taken before any setScale, as the reference for the sizes below.
    const CCoord atFull = context.getStringWidth("Mastering Bus");
    for (int percent : {150, 200}) {
        context.setScale(ScaleFactor(percent));
        // Widths come back in panel pixels and should hardly change with the size. Glyph widths do
        // not grow in exact proportion to the font, hence the tolerance.
        EXPECT_NEAR(atFull, context.getStringWidth("Mastering Bus"), 3) << percent;
        // 11 is the pixel size of the small font; here the renderer is measured directly, in
        // window pixels.
        EXPECT_NEAR(measureText("Mastering Bus", 11, 0) * percent / 100.0,
                    measureText("Mastering Bus", ScaleFactor(percent).scaleLength(11), 0), 4)
            << "the font of the size draws that much wider";
    }

    // left-aligned text keeps one panel pixel (two window pixels) from its
    // rectangle's edge, as the renderer keeps one from the edge it is given
    PixelSurface drawn(200, 40, kBlackCColor);
    CDrawContext drawing(nullptr, &drawn);
    drawing.setScale(ScaleFactor(200));
    drawing.setFontColor(kWhiteCColor);
    drawing.setFont(kNormalFont);
    drawing.drawString("Kick", CRect(10, 2, 90, 16), 0, kLeftText);
    PixelSurface expected(200, 40, kBlackCColor);
    // The doubled rectangle would start at 20. It starts at 21 because the renderer adds one pixel
    // of its own, which makes the two window pixels wanted. The font doubles from 12 to 24.
    renderText(expected, CRect(21, 4, 180, 32), expected.bounds(), "Kick", 24, 0, kWhiteCColor, kLeftText);
    EXPECT_EQ(expected, drawn);
}

}  // namespace
