// The cell filter's sine and cosine must be correctly rounded (its poles
// follow the last bit of every coefficient). The engine's polynomials flag the
// angles too near a rounding midpoint to be sure of, for which it asks the
// standard library; every other angle must give the nearest double. The
// nearest double comes from the series summed in double-double arithmetic
// (about 106 bits), so the test holds on every platform, whatever its
// library rounds.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "dsp/model/lane_math.h"

namespace {

using quorval_lanes::Scalar;

// hi + lo with |lo| at most half a unit in the last place of hi.
struct DoubleDouble {
    double hi, lo;
};

DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble twoProduct(double a, double b) {
    // Dekker's split: exact without a fused multiply-add.
    auto split = [](double v) {
        const double c = 134217729.0 * v;
        const double hi = c - (c - v);
        return DoubleDouble{hi, v - hi};
    };
    const DoubleDouble x = split(a), y = split(b);
    const double p = a * b;
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return twoSum(s.hi, s.lo);
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
    DoubleDouble p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return twoSum(p.hi, p.lo);
}

DoubleDouble divide(DoubleDouble a, double b) {
    const double q1 = a.hi / b;
    const DoubleDouble p = twoProduct(q1, b);
    const DoubleDouble r = add(a, DoubleDouble{-p.hi, -p.lo});
    return twoSum(q1, (r.hi + r.lo) / b);
}

// The nearest doubles to sin x and cos x for 0 < x <= 0.25: Taylor series in
// double-double, every term below 1e-40 relative left out.
void nearestSinCos(double x, double& s, double& c) {
    const DoubleDouble z = twoProduct(x, x);
    DoubleDouble sinTerm{x, 0.0}, cosTerm{1.0, 0.0};
    DoubleDouble sinSum = sinTerm, cosSum = cosTerm;
    for (int k = 1; k <= 14; ++k) {
        sinTerm = divide(multiply(sinTerm, z), -static_cast<double>((2 * k) * (2 * k + 1)));
        cosTerm = divide(multiply(cosTerm, z), -static_cast<double>((2 * k - 1) * (2 * k)));
        sinSum = add(sinSum, sinTerm);
        cosSum = add(cosSum, cosTerm);
    }
    s = twoSum(sinSum.hi, sinSum.lo).hi;
    c = twoSum(cosSum.hi, cosSum.lo).hi;
}

TEST(CellSineCosine, UnflaggedAnglesGiveTheNearestDoubles) {
    std::mt19937_64 random(20261218);
    // Uniform over the whole range, and log-uniform down to the lowest angle
    // a cell can have (0.001 Hz at 192 kHz).
    std::uniform_real_distribution<double> uniform(0.0, quorval_lanes::kSinCosLimit);
    std::uniform_real_distribution<double> exponent(std::log(3e-8), std::log(quorval_lanes::kSinCosLimit));
    // Around the edge between the shorter and the longer series.
    std::uniform_real_distribution<double> edge(0.99 * quorval_lanes::kSinCosShortLimit,
                                                1.01 * quorval_lanes::kSinCosShortLimit);
    constexpr int kAngles = 1000000;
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
        if (flagged)
            continue;
        double nearestS, nearestC;
        nearestSinCos(x, nearestS, nearestC);
        if (s.v != nearestS || c.v != nearestC)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(flaggedBelow, below / 2000) << flaggedBelow << " of " << below;
}

}  // namespace
