// The needle meter: where its five lines go for a value, that only the meter
// window changes on screen, and that a click changes nothing.
#include "editor/cold_vu_meter2.h"

#include "tests/editor/control_probe.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace VSTGUI;

namespace {

struct Line {
    CPoint from, to;
};

struct NeedleCase {
    float value;
    Line lines[5];  // offsets (1,0), (0,0), (1,1), (0,1), (0.5,0.5)
};

// The points follow from the pivot (200, 155), the radii 3 and 86, and a swing of 30 degrees to
// either side, with fractions cut off. At value 0 the tip is at 200 - 86 * 0.5 = 157 and 155 - 86
// * 0.866 = 80.5, so (157, 80); the offset (0.5, 0.5) is added before the cut and gives (157, 81).
const NeedleCase kNeedleCases[] = {
    {0.5f,
     {{{201, 152}, {201, 69}},
      {{200, 152}, {200, 69}},
      {{201, 153}, {201, 70}},
      {{200, 153}, {200, 70}},
      {{200, 152}, {200, 69}}}},
    {0.0f,
     {{{199, 152}, {158, 80}},
      {{198, 152}, {157, 80}},
      {{199, 153}, {158, 81}},
      {{198, 153}, {157, 81}},
      {{199, 152}, {157, 81}}}},
    {1.0f,
     {{{202, 152}, {244, 80}},
      {{201, 152}, {243, 80}},
      {{202, 153}, {244, 81}},
      {{201, 153}, {243, 81}},
      {{202, 152}, {243, 81}}}},
};

// In the same order as NeedleCase::lines, since the geometry test uses one index for both.
constexpr double kOffsets[5][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
// The meter window in editor coordinates. The pivot at y = 155 lies below it, so only the upper
// part of the needle shows.
const CRect kFace(150, 66, 250, 109);

class MeterOnPanel : public testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<CFrame>(CRect(0, 0, 400, 309), host.window(), nullptr);
        CBitmap* panel = new CBitmap(12128);
        ASSERT_TRUE(panel->isLoaded());
        frame->setBackground(panel);
        panel->forget();
        CBitmap* face = new CBitmap(12151);
        CBitmap* lower = new CBitmap(12152);
        meter = new COldVuMeter2(kFace, &log, 14, face, lower, CPoint(143, 110), CPoint(200, 155), 3.0f, 86.0f);
        face->forget();
        lower->forget();
        meter->setDefaultValue(1.0f);
        meter->setValue(1.0f);
        frame->addView(meter);
        host.snapshot();
    }

    // Must outlive the frame, which uses its window, and so is declared first.
    HeadlessHost host;
    std::unique_ptr<CFrame> frame;
    COldVuMeter2* meter = nullptr;
    ReportLog log;
};

// Checks the end points by calculation alone, without a frame or drawing. No frame takes over the
// meter here, so the test releases it itself at the end.
TEST(NeedleGeometry, FiveLinesForValuesZeroHalfAndOne) {
    auto* face = new CBitmap(100, 43);
    auto* lower = new CBitmap(113, 46);
    auto* meter = new COldVuMeter2(kFace, nullptr, 14, face, lower, CPoint(143, 110), CPoint(200, 155), 3.0f, 86.0f);
    face->forget();
    lower->forget();
    for (const NeedleCase& c : kNeedleCases) {
        meter->setValue(c.value);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(meter->needlePoint(3.0f, kOffsets[i][0], kOffsets[i][1]), c.lines[i].from)
                << "value " << c.value << " line " << i;
            EXPECT_EQ(meter->needlePoint(86.0f, kOffsets[i][0], kOffsets[i][1]), c.lines[i].to)
                << "value " << c.value << " line " << i;
        }
    }
    meter->forget();
}

TEST_F(MeterOnPanel, DrawsTheNeedleInsideTheWindowOnly) {
    for (const NeedleCase& c : kNeedleCases) {
        // A copy, not a reference, so that the next snapshot cannot change the picture to compare
        // with.
        const PixelSurface before = host.snapshot();
        // The meter starts at 1 and the cases run 0.5, 0, 1, so the needle moves every time. Two
        // equal values in a row would leave no pixel to change and fail the checks below.
        meter->setValue(c.value);
        ASSERT_TRUE(meter->isDirty());
        const PixelSurface& after = host.snapshot();
        int changedInside = 0;
        for (CCoord y = 0; y < 309; ++y)
            for (CCoord x = 0; x < 400; ++x) {
                const bool changed = before.pixel(x, y) != after.pixel(x, y);
                if (kFace.pointInside(CPoint(x, y)))
                    changedInside += changed;
                else
                    ASSERT_FALSE(changed) << "pixel (" << x << "," << y << ") outside the window, value " << c.value;
            }
        EXPECT_GT(changedInside, 0);

        // along the middle line, every row of the window shows needle colour
        // on the line or next to it (the two-pixel needle)
        const Line& mid = c.lines[4];
        // The tips at values 0 and 1 lie on row 81, so row 82 is the first that the needle crosses
        // below its tip in all three cases.
        for (CCoord y = 82; y < 109; ++y) {
            // The share of the way from the pivot end to the tip. For value 0 and row 100 it is
            // 52/71 = 0.73, which puts x at 199 - 0.73 * 42 = 168.
            const double t = double(y - mid.from.y) / (mid.to.y - mid.from.y);
            const auto x = static_cast<CCoord>(mid.from.x + t * (mid.to.x - mid.from.x));
            const bool needle = after.color(x, y) == COldVuMeter2::kNeedleColor ||
                                after.color(x + 1, y) == COldVuMeter2::kNeedleColor ||
                                after.color(x - 1, y) == COldVuMeter2::kNeedleColor;
            EXPECT_TRUE(needle) << "value " << c.value << " row " << y;
        }
    }
}

TEST_F(MeterOnPanel, VerticalNeedleCoversTwoColumnsUpToItsTip) {
    meter->setValue(0.5f);
    const PixelSurface& screen = host.snapshot();
    // The tips of the upright lines are on rows 69 and 70, so both columns are filled from row 71
    // down.
    for (CCoord y = 71; y < 109; ++y) {
        EXPECT_EQ(screen.color(200, y), COldVuMeter2::kNeedleColor) << y;
        EXPECT_EQ(screen.color(201, y), COldVuMeter2::kNeedleColor) << y;
    }
    EXPECT_NE(screen.color(199, 90), COldVuMeter2::kNeedleColor);
    EXPECT_NE(screen.color(202, 90), COldVuMeter2::kNeedleColor);
    EXPECT_NE(screen.color(200, 67), COldVuMeter2::kNeedleColor) << "beyond the tip";
}

// Where the scale's numerals are printed on the face (editor coordinates).
struct Numeral {
    const char* text;
    CRect box;
};

const Numeral kNumerals[] = {
    {"0", CRect(154, 90, 160, 97)},   {"-3", CRect(169, 77, 178, 84)},  {"-6", CRect(187, 74, 196, 81)},
    {"-12", CRect(205, 73, 217, 80)}, {"-24", CRect(237, 89, 249, 96)},
};

// At rest and at every marked gain reduction the needle leaves every numeral
// as the face prints it.
TEST_F(MeterOnPanel, NeedleAtRestAndAtEachMarkLeavesEveryNumeralReadable) {
    CBitmap faceBitmap(12151);
    const PixelSurface& face = faceBitmap.getSurface();
    // Takes editor coordinates and reads the unscaled face: (154, 90) is its pixel (4, 24).
    const auto printed = [&](CCoord x, CCoord y) { return face.pixel(x - kFace.left, y - kFace.top); };
    for (const Numeral& n : kNumerals) {
        int ink = 0;
        for (CCoord y = n.box.top; y < n.box.bottom; ++y)
            for (CCoord x = n.box.left; x < n.box.right; ++x) {
                const CColor c = unpackPixel(printed(x, y));
                // Counts bright pixels, those with a mean level above 150. Without this check a
                // box over an empty part of the face would pass the comparison below and prove
                // nothing.
                ink += c.red + c.green + c.blue > 3 * 150;
            }
        EXPECT_GT(ink, 4) << "no numeral printed at the box of " << n.text;
    }
    for (double db : {0.0, 3.0, 6.0, 12.0, 24.0}) {
        // Turns a gain reduction in decibels into the meter's value, one minus the linear gain: 0
        // dB gives 0, 6 dB about 0.499 and 24 dB about 0.937.
        meter->setValue(static_cast<float>(1.0 - std::pow(10.0, -db / 20.0)));
        const PixelSurface& screen = host.snapshot();
        for (const Numeral& n : kNumerals)
            for (CCoord y = n.box.top; y < n.box.bottom; ++y)
                for (CCoord x = n.box.left; x < n.box.right; ++x)
                    ASSERT_EQ(screen.pixel(x, y), printed(x, y))
                        << "the needle at -" << db << " dB covers " << n.text << " at " << x << "," << y;
    }
}

TEST_F(MeterOnPanel, ClickReportsButChangesNothing) {
    meter->setValue(0.25f);
    host.click(CPoint(200, 90));
    EXPECT_FLOAT_EQ(meter->getValue(), 0.25f);
    // The value is reported although it is unchanged. The right click after it adds no second
    // report.
    EXPECT_EQ(log.sequence(), "changed");
    host.click(CPoint(200, 90), kRButton);
    EXPECT_EQ(log.sequence(), "changed");
}

}  // namespace
