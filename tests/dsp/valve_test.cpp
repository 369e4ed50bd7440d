#include <cmath>

#include <gtest/gtest.h>

#include "dsp/engine/opto_compressor.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct ValveRow {
    int step;
    double ceiling, drive;
};

// l and h by Ratio step, as the double arithmetic gives them.
constexpr ValveRow kValveTable[] = {
    {0, 22.4, 0.044642857142857144},
    {1, 15.839039999999997, 0.06313513950340426},
    {2, 8.0, 0.125},
    {3, 5.6568, 0.1767783906095319},
    {4, 4.0, 0.25},
    {5, 2.82, 0.3546099290780142},
    {6, 2.8, 0.35714285714285715},
};

}  // namespace

TEST(Valve, ConstantsPerRatioStep) {
    for (const ValveRow& row : kValveTable) {
        SCOPED_TRACE(row.step);
        const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(row.step);
        EXPECT_EQ(shape.ceiling, row.ceiling);
        EXPECT_EQ(shape.drive, row.drive);
        // h is the reciprocal of l at each step, for example 8.0 * 0.125.
        EXPECT_EQ(shape.ceiling * shape.drive, 1.0);
    }
}

TEST(Valve, SlopeOneAtZeroAndAsymmetricLimits) {
    for (const ValveRow& row : kValveTable) {
        SCOPED_TRACE(row.step);
        const double l = row.ceiling;
        const double h = row.drive;
        EXPECT_EQ(OptoCompressor::valve(0.0, l, h), 0.0);
        EXPECT_NEAR(OptoCompressor::valve(1e-6, l, h), 1e-6, 1e-12);
        EXPECT_NEAR(OptoCompressor::valve(-1e-6, l, h), -1e-6, 1e-12);
        // The positive side ends at about 1.5708 * l, the negative side at 1.5625 * l, so the two
        // limits must not be merged into one.
        EXPECT_NEAR(OptoCompressor::valve(1e12, l, h), l * kPi / 2.0, 1e-9);
        EXPECT_NEAR(OptoCompressor::valve(-1e12, l, h), -1.5625 * l, 1e-9);
    }
}

TEST(Valve, LimitsAtTheGentlestAndHardestSteps) {
    const OptoCompressor::ValveShape gentle = OptoCompressor::valveShape(0);
    const OptoCompressor::ValveShape hard = OptoCompressor::valveShape(6);
    // 22.4 * pi / 2 is 35.186 and 2.8 * pi / 2 is 4.398; the wider tolerance covers the rounding
    // to two decimals. The negative limits are exact products, such as 22.4 * 1.5625 = 35.
    EXPECT_NEAR(OptoCompressor::valve(1e9, gentle.ceiling, gentle.drive), 35.19, 0.005);
    EXPECT_NEAR(OptoCompressor::valve(-1e9, gentle.ceiling, gentle.drive), -35.0, 1e-9);
    EXPECT_NEAR(OptoCompressor::valve(1e9, hard.ceiling, hard.drive), 4.40, 0.005);
    EXPECT_NEAR(OptoCompressor::valve(-1e9, hard.ceiling, hard.drive), -4.375, 1e-9);
}
