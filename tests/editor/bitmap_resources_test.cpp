// The editor's bitmaps: sizes and frame layouts the controls rely on, and the
// agreement between the panel and every crop or first frame drawn over it.
#include "tests/editor/bmp_pixels.h"
#include "platform/vstgui/scale_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Resource {
    int id;
    int width;
    int height;
    int frames;
    int panelX;  // where frame 0 lies on the panel; -1 when it is no part of the panel
    int panelY;
};

constexpr int H = 309;
constexpr Resource kResources[] = {
    {12128, 400, 309, 1, 0, 0},       {12129, 106, 234, 3, 262, 46},   {12151, 100, 43, 1, 150, 66},
    {12152, 113, 46, 1, 143, 110},    {12173, 114, 2394, 21, 28, 143}, {12171, 114, 4674, 41, 143, 143},
    {12177, 114, 6954, 61, 258, 143}, {12181, 70, 490, 7, 50, 50},     {12200, 400, 276, 1, -1, -1},
    {19991, 12, 56, 4, 327, H - 31},  {19992, 12, 56, 4, 327, H - 15}, {19993, 12, 56, 4, 119, H - 15},
    {19994, 12, 56, 4, 55, H - 15},   {19995, 12, 56, 4, 302, H - 31}, {19996, 12, 56, 4, 302, H - 15},
    {19997, 31, 70, 5, 269, H - 24},  {19998, 12, 56, 4, 119, H - 31}, {19999, 12, 56, 4, 55, H - 31},
};

class BitmapResource : public testing::TestWithParam<Resource> {};

TEST_P(BitmapResource, HasItsSizeAndWholeFrames) {
    const Resource& r = GetParam();
    const EmbeddedBitmap* embedded = findEmbeddedBitmap(r.id);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->id, r.id);
    EXPECT_EQ(embedded->width, r.width);
    EXPECT_EQ(embedded->height, r.height);
    const BmpPixels image(r.id);
    ASSERT_TRUE(image.valid()) << "not a well-formed 24-bit BMP";
    EXPECT_EQ(image.width(), r.width);
    EXPECT_EQ(image.height(), r.height);
    EXPECT_EQ(r.height % r.frames, 0);
}

TEST_P(BitmapResource, FirstFrameIsThePanelAtItsPlace) {
    const Resource& r = GetParam();
    if (r.panelX < 0)
        GTEST_SKIP() << "not drawn over the panel";
    const BmpPixels panel(12128), image(r.id);
    ASSERT_TRUE(panel.valid() && image.valid());
    const int frameHeight = r.height / r.frames;
    int differing = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < r.width; ++x)
            differing += !(image.at(x, y) == panel.at(r.panelX + x, r.panelY + y));
    EXPECT_EQ(differing, 0) << "pixels of frame 0 that differ from the panel";
}

TEST_P(BitmapResource, EveryFurtherFrameShowsADifferentState) {
    const Resource& r = GetParam();
    const BmpPixels image(r.id);
    ASSERT_TRUE(image.valid());
    const int frameHeight = r.height / r.frames;
    for (int f = 1; f < r.frames; ++f) {
        // frames 2 and 3 of the arrow buttons are the same lighter arrow by design
        if (r.frames == 4 && f == 3)
            continue;
        int differing = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < r.width; ++x)
                differing += !(image.at(x, f * frameHeight + y) == image.at(x, (f - 1) * frameHeight + y));
        EXPECT_GT(differing, 0) << "frame " << f << " repeats frame " << f - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(AllResources, BitmapResource, testing::ValuesIn(kResources),
                         [](const testing::TestParamInfo<Resource>& info) { return std::to_string(info.param.id); });

TEST(BitmapResources, UnknownNumberHasNoBitmap) {
    EXPECT_EQ(findEmbeddedBitmap(0), nullptr);
    EXPECT_EQ(findEmbeddedBitmap(12130), nullptr);
}

// The white pointer on the knob's skirt must point where the printed scale has
// its mark: 270 degrees from 7:30 to 4:30, in equal steps per frame.
struct Knob {
    int id;
    int frames;
    double innerRadius, outerRadius;  // the band of the skirt that only the pointer lights
};

class KnobStrip : public testing::TestWithParam<Knob> {};

TEST_P(KnobStrip, PointerTurnsInEqualStepsFromSevenThirtyToFourThirty) {
    const Knob& k = GetParam();
    const BmpPixels strip(k.id);
    ASSERT_TRUE(strip.valid());
    const int size = strip.width();
    const double c = size / 2.0;
    for (int f = 0; f < k.frames; ++f) {
        double sx = 0, sy = 0;
        int lit = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                const double r = std::hypot(dx, dy);
                const Pixel p = strip.at(x, f * size + y);
                if (r < k.innerRadius || r > k.outerRadius || p.r < 200 || p.g < 200 || p.b < 190)
                    continue;
                sx += dx;
                sy += dy;
                ++lit;
            }
        ASSERT_GT(lit, 3) << "no pointer found in frame " << f;
        const double angle = std::atan2(sx, -sy) * 180.0 / std::numbers::pi;  // clockwise from 12
        const double expected = -135.0 + 270.0 * f / (k.frames - 1);
        EXPECT_NEAR(angle, expected, 2.5) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKnobs, KnobStrip,
                         testing::Values(Knob{12173, 21, 24.0, 29.0}, Knob{12171, 41, 24.0, 29.0},
                                         Knob{12177, 61, 24.0, 29.0}, Knob{12181, 7, 15.0, 18.0}),
                         [](const testing::TestParamInfo<Knob>& info) { return std::to_string(info.param.id); });

// The meter's printed marks sit where the needle points for 0, 3, 6, 12 and 24
// dB of gain reduction: value 1 - 10^(-dB/20), angle 120 - 60 * value degrees
// about the pivot (200,155), the drawn needle covering the pixels to its lower right.
TEST(MeterFace, MarksLieUnderTheNeedleForTheirGainReductions) {
    const BmpPixels face(12151);
    ASSERT_TRUE(face.valid());
    for (double db : {0.0, 3.0, 6.0, 12.0, 24.0}) {
        const double v = 1.0 - std::pow(10.0, -db / 20.0);
        const double theta = (120.0 - 60.0 * v) * std::numbers::pi / 180.0;
        int brightest = 0;
        for (double r = 65.0; r <= 73.0; r += 0.5) {
            const int x = static_cast<int>(200.5 + r * std::cos(theta)) - 150;
            const int y = static_cast<int>(155.5 - r * std::sin(theta)) - 66;
            const Pixel p = face.at(x, y);
            brightest = std::max(brightest, (p.r + p.g + p.b) / 3);
        }
        EXPECT_GT(brightest, 150) << "no printed mark under the needle at -" << db << " dB";
    }
}

}  // namespace

// The names at either end of the preset strip stand as far from their edges.
TEST(PresetStrip, NamesAtBothEndsKeepEqualMargins) {
    const BmpPixels panel(12128);
    ASSERT_TRUE(panel.valid());
    const auto printedColumn = [&](int x) {
        for (int y = 277; y < 309; ++y) {
            const Pixel p = panel.at(x, y);
            if (p.r + p.g + p.b > 3 * 100)
                return true;
        }
        return false;
    };
    int left = 0;  // columns left of the first button hold only "KRV"
    while (left < 55 && !printedColumn(left))
        ++left;
    int right = 0;  // columns right of the last button only the maker's name
    while (right < 60 && !printedColumn(399 - right))
        ++right;
    EXPECT_GE(left, 8);
    EXPECT_GE(right, 8);
    EXPECT_LE(std::abs(left - right), 1) << "left margin " << left << ", right margin " << right;
}

// Every bitmap exists at 150 % and 200 % too, under its number + 20000 and
// + 40000, cut at the window pixels its control covers at that size, and
// its first frame is the panel of that size at that place.
struct SizedResource {
    Resource resource;
    int percent;
};

class ScaledBitmapResource : public testing::TestWithParam<SizedResource> {};

TEST_P(ScaledBitmapResource, IsCutAtItsControlsWindowPixelsAndStartsWithThePanelThere) {
    const Resource& r = GetParam().resource;
    const VSTGUI::ScaleFactor scale(GetParam().percent);
    const int offset = GetParam().percent == 150 ? 20000 : 40000;
    const int left = r.panelX < 0 ? 0 : r.panelX, top = r.panelY < 0 ? 0 : r.panelY;
    const int frameHeight = r.height / r.frames;
    const int width = scale.toWindow(left + r.width) - scale.toWindow(left);
    const int scaledFrame = scale.toWindow(top + frameHeight) - scale.toWindow(top);
    const BmpPixels image(r.id + offset);
    ASSERT_TRUE(image.valid());
    EXPECT_EQ(width, image.width());
    ASSERT_EQ(scaledFrame * r.frames, image.height());
    if (r.panelX < 0)
        return;
    const BmpPixels panel(12128 + offset);
    ASSERT_TRUE(panel.valid());
    int differing = 0;
    for (int y = 0; y < scaledFrame; ++y)
        for (int x = 0; x < width; ++x)
            differing += !(image.at(x, y) == panel.at(scale.toWindow(left) + x, scale.toWindow(top) + y));
    EXPECT_EQ(differing, 0) << "pixels of frame 0 that differ from the panel";
}

std::vector<SizedResource> everyScaledResource() {
    std::vector<SizedResource> all;
    for (int percent : {150, 200})
        for (const Resource& r : kResources)
            all.push_back({r, percent});
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllResources, ScaledBitmapResource, testing::ValuesIn(everyScaledResource()),
                         [](const testing::TestParamInfo<SizedResource>& info) {
                             return std::to_string(info.param.resource.id) + "at" + std::to_string(info.param.percent);
                         });
