// The cell filter's sine and cosine must be the standard library's very
// doubles (its poles follow the last bit of every coefficient). The engine's
// polynomials flag the angles too near a rounding midpoint to be sure of;
// every other angle must give exactly std::sin and std::cos.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "vector_math.h"

namespace {

using quorval_lanes::Scalar;

TEST(CellSineCosine, UnflaggedAnglesGiveTheStandardLibrarysBits)
{
    std::mt19937_64 random(20261218);
    // Uniform over the whole range, and log-uniform down to the lowest angle
    // a cell can have (0.001 Hz at 192 kHz).
    std::uniform_real_distribution<double> uniform(0.0, quorval_lanes::kSinCosLimit);
    std::uniform_real_distribution<double> exponent(std::log(3e-8), std::log(quorval_lanes::kSinCosLimit));
    // Around the edge between the shorter and the longer series.
    std::uniform_real_distribution<double> edge(0.99 * quorval_lanes::kSinCosShortLimit,
                                                1.01 * quorval_lanes::kSinCosShortLimit);
    constexpr int kAngles = 2000000;
    int differing = 0, below = 0, flaggedBelow = 0;
    for (int i = 0; i < kAngles; ++i) {
        const double x = i % 3 == 0 ? uniform(random) : i % 3 == 1 ? std::exp(exponent(random)) : edge(random);
        if (x <= 0.0)
            continue;
        Scalar s, c;
        const bool flagged = quorval_lanes::sinCosSmall(Scalar{x}, s, c);
        // Below 0.01 rad (a cell below about 75 Hz at 48 kHz: nearly always)
        // the standard library is asked for a few angles in ten thousand.
        if (x >= 1e-7 && x < 0.01) {
            ++below;
            flaggedBelow += flagged ? 1 : 0;
        }
        if (!flagged && (s.v != std::sin(x) || c.v != std::cos(x)))
            ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(flaggedBelow, below / 2000) << flaggedBelow << " of " << below;
}

}  // namespace
