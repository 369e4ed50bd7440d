#include <cmath>

#include <gtest/gtest.h>

#include "dsp/engine/opto_compressor.h"

TEST(GainCurve, TellingValuesOfTheSevenSteps) {
    struct Row {
        int step;
        double atSilenceFloor, atOne, atTen;
    };
    const Row rows[] = {
        {0, 0.992505, 0.828571, 0.520000}, {1, 0.990007, 0.771429, 0.360000}, {2, 0.992971, 0.762160, 0.268216},
        {3, 0.996064, 0.747101, 0.200441}, {4, 0.999535, 0.738147, 0.150252}, {5, 0.999601, 0.750396, 0.127970},
        {6, 0.999670, 0.763978, 0.109000},
    };
    // The tolerance of 5e-7 below is half a unit of the table's sixth decimal.
    const double silenceFloor = std::sqrt(0.001);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        EXPECT_NEAR(OptoCompressor::gainCurve(row.step, silenceFloor), row.atSilenceFloor, 5e-7);
        EXPECT_NEAR(OptoCompressor::gainCurve(row.step, 1.0), row.atOne, 5e-7);
        EXPECT_NEAR(OptoCompressor::gainCurve(row.step, 10.0), row.atTen, 5e-7);
    }
}

TEST(GainCurve, StepsOutsideTheTableLeaveTheGainAlone) {
    for (const int step : {-1, 7, 1000})
        EXPECT_EQ(OptoCompressor::gainCurve(step, 3.0), 1.0);
}

TEST(GainCurve, HigherStepsCompressHarderAboveTheKnee) {
    // The order holds only well up the curve: at level 1, step 5 gives 0.750396, more than step
    // 4's 0.738147.
    for (int step = 1; step <= 6; ++step)
        EXPECT_LT(OptoCompressor::gainCurve(step, 10.0), OptoCompressor::gainCurve(step - 1, 10.0)) << step;
}
