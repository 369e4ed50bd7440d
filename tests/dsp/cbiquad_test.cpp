#include "dsp/model/cbiquad.h"

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 44100.0;

// |H(e^jw)| of the section's coefficients.
double magnitudeAt(const CBiquad& s, double frequency) {
    // z1 is a delay of one sample at this frequency. The leading 1.0 in the denominator stands for
    // a0, by which the stored coefficients are already divided.
    const std::complex<double> z1 = std::polar(1.0, -kTwoPi * frequency / s.sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
}

// The quality factor the coefficients were designed with, recovered from a2.
double effectiveQ(const CBiquad& s, double designFrequency) {
    // Inverts a2 = (1 - alpha) / (1 + alpha), a relation that is its own inverse: a2 = 0.5 gives
    // alpha = 1/3, and 1/3 gives 0.5 again.
    const double alpha = (1.0 - s.a2) / (1.0 + s.a2);
    return std::sin(kTwoPi * designFrequency / s.sampleRate) / (2.0 * alpha);
}

}  // namespace

TEST(CBiquadDesign, ResponsesHaveTheCookbookShape) {
    // At its design frequency a cookbook section has a gain of Q.
    struct Case {
        std::uint32_t type;
        double gainAtDc, gainAtNyquist;
    };
    for (const Case c : {Case{CBiquad::kTypeLowPass, 1.0, 0.0}, Case{CBiquad::kTypeHighPass, 0.0, 1.0}}) {
        SCOPED_TRACE(c.type);
        const CBiquad section(kRate, c.type, 1000.0, 0.7);
        EXPECT_NEAR(magnitudeAt(section, 0.0), c.gainAtDc, 1e-12);
        EXPECT_NEAR(magnitudeAt(section, kRate / 2.0), c.gainAtNyquist, 1e-9);
        EXPECT_NEAR(magnitudeAt(section, 1000.0), 0.7, 1e-6);
    }
}

TEST(CBiquadDesign, FrequencyAboveLimitIsLoweredAndStaysLowered) {
    for (const std::uint32_t type : {CBiquad::kTypeLowPass, CBiquad::kTypeHighPass}) {
        CBiquad section(kRate, type, 30000.0, 0.5);
        EXPECT_EQ(section.frequency, 0.499 * kRate);
        // Writing the field does not limit it; design() has to do so each time. The limit is 0.499
        // * 44100 = 22005.9 Hz.
        section.frequency = 0.499 * kRate + 1.0;
        section.design();
        EXPECT_EQ(section.frequency, 0.499 * kRate);
    }
}

TEST(CBiquadDesign, QShrinksNearNyquistButNeverToZero) {
    const double limit = 0.499 * kRate;
    const CBiquad highPass(kRate, CBiquad::kTypeHighPass, limit, 0.3);
    const CBiquad lowPass(kRate, CBiquad::kTypeLowPass, limit, 0.5);
    // The expected numbers are the fraction of the requested Q that is left at the frequency
    // limit: the high-pass keeps 0.3 * 0.013125, or about 0.0039.
    EXPECT_NEAR(effectiveQ(highPass, limit) / 0.3, 0.013125, 5e-7);
    EXPECT_NEAR(effectiveQ(lowPass, limit) / 0.5, 0.016046, 5e-7);
}

TEST(CBiquadDesign, SideChainHighPassIsThePlainCookbookDesign) {
    const CBiquad section(kRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    // At 40 Hz the Q must arrive unreduced, so the textbook formulas with the full 0.3 have to
    // match to rounding error.
    const double w0 = kTwoPi * 40.0 / kRate;
    const double alpha = std::sin(w0) / (2.0 * 0.3);
    const double c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    EXPECT_NEAR(section.b0, (1.0 + c) / 2.0 / a0, 1e-15);
    EXPECT_NEAR(section.b1, -(1.0 + c) / a0, 1e-15);
    EXPECT_NEAR(section.b2, (1.0 + c) / 2.0 / a0, 1e-15);
    EXPECT_NEAR(section.a1, -2.0 * c / a0, 1e-15);
    EXPECT_NEAR(section.a2, (1.0 - alpha) / a0, 1e-15);
}

TEST(CBiquadDesign, LowPassDesignResetsBiasAndRedesignKeepsHistory) {
    CBiquad highPass(kRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    EXPECT_EQ(highPass.bias, 1e-14);

    CBiquad lowPass(kRate, CBiquad::kTypeLowPass, 5.0, 0.5);
    EXPECT_EQ(lowPass.bias, 1e-12);
    // An odd number of ticks leaves the bias negative, so that the reset to the positive value by
    // design() can be seen.
    lowPass.tick(0.25);
    lowPass.tick(0.5);
    lowPass.tick(0.75);
    EXPECT_EQ(lowPass.bias, -1e-12);
    const CBiquad before = lowPass;
    lowPass.frequency = 50.0;
    lowPass.design();
    EXPECT_EQ(lowPass.bias, 1e-12);
    EXPECT_EQ(lowPass.x1, before.x1);
    EXPECT_EQ(lowPass.x2, before.x2);
    EXPECT_EQ(lowPass.y1, before.y1);
    EXPECT_EQ(lowPass.y2, before.y2);
}

TEST(CBiquadRetune, HoldsTheDesignFrequencyButStoresTheArgument) {
    struct Case {
        double argument, designedFor;
    };
    for (const Case c : {Case{0.0001, 0.001}, Case{-5.0, 0.001}, Case{30000.0, 0.499 * kRate}}) {
        SCOPED_TRACE(c.argument);
        CBiquad section(kRate, CBiquad::kTypeLowPass, 1.0, 0.1);
        // Copied before the tick, so the reference shares the settings but not the history.
        // Retuned to the frequency the argument should be held to, it supplies the expected
        // coefficients.
        CBiquad reference = section;
        section.tick(0.5);
        const double bias = section.bias;
        const double y1 = section.y1;

        section.retuneLowPass(c.argument);
        reference.retuneLowPass(c.designedFor);
        // The field keeps the raw argument even when the coefficients were made for the held one,
        // unlike design(), which writes the lowered frequency back.
        EXPECT_EQ(section.frequency, c.argument);
        EXPECT_EQ(section.b0, reference.b0);
        EXPECT_EQ(section.b1, reference.b1);
        EXPECT_EQ(section.b2, reference.b2);
        EXPECT_EQ(section.a1, reference.a1);
        EXPECT_EQ(section.a2, reference.a2);
        EXPECT_EQ(section.bias, bias);
        EXPECT_EQ(section.y1, y1);
    }
}

TEST(CBiquadRetune, IsALowPassWithoutQReduction) {
    CBiquad section(kRate, CBiquad::kTypeLowPass, 1.0, 0.1);
    for (const double f : {10.0, 1000.0, 0.45 * kRate}) {
        SCOPED_TRACE(f);
        section.retuneLowPass(f);
        EXPECT_NEAR(magnitudeAt(section, 0.0), 1.0, 1e-9);
        // The Q stays at 0.1 even at 0.45 of the sample rate, whereas design() shrinks it towards
        // Nyquist.
        EXPECT_NEAR(effectiveQ(section, f), 0.1, 1e-9);
    }
}

TEST(CBiquadTick, BiasFlipsAtEveryStepAndEntersInputAndStoredOutput) {
    CBiquad section(kRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    const double first = section.tick(0.5);
    // The bias starts at +1e-14 and is flipped before use, so the first step already works with
    // the negative value.
    EXPECT_EQ(section.bias, -1e-14);
    EXPECT_EQ(section.x1, 0.5 - 1e-14);
    // The returned sample is free of the bias added to the stored output; only the history carries
    // it.
    EXPECT_EQ(section.y1, first - 1e-14);

    const double second = section.tick(0.25);
    EXPECT_EQ(section.bias, 1e-14);
    EXPECT_EQ(section.x1, 0.25 + 1e-14);
    EXPECT_EQ(section.x2, 0.5 - 1e-14);
    EXPECT_EQ(section.y1, second + 1e-14);
    EXPECT_EQ(section.y2, first - 1e-14);
}

TEST(CBiquadTick, Tick4IsFourStepsOnOneHeldInputWithOneBiasSign) {
    CBiquad section(kRate, CBiquad::kTypeLowPass, 100.0, 0.5);
    const double y = section.tick4(0.8);
    // One flip for the whole call. A flip at each of the four steps would have brought the sign
    // back to plus.
    EXPECT_EQ(section.bias, -1e-12);
    EXPECT_EQ(section.x1, 0.8 - 1e-12);
    EXPECT_EQ(section.x2, 0.8 - 1e-12);
    EXPECT_EQ(section.y1, y - 1e-12);

    // Without bias, tick4 is exactly four ticks.
    CBiquad fourfold(kRate, CBiquad::kTypeLowPass, 100.0, 0.5);
    CBiquad single = fourfold;
    fourfold.bias = 0.0;
    single.bias = 0.0;
    double expected = 0.0;
    for (int i = 0; i < 4; ++i)
        expected = single.tick(0.8);
    // With a bias of zero the flips change nothing, so the different number of flips no longer
    // separates the two.
    EXPECT_EQ(fourfold.tick4(0.8), expected);
    EXPECT_EQ(fourfold.y2, single.y2);
}

TEST(CBiquadTick, OffSectionPassesInputAndKeepsItsState) {
    CBiquad section(kRate, CBiquad::kTypeOff, 100.0, 0.5);
    EXPECT_EQ(section.tick(0.3), 0.3);
    EXPECT_EQ(section.tick4(-0.7), -0.7);
    // Even the bias is left alone, so an off section does not take part in the sign flipping.
    EXPECT_EQ(section.bias, 1e-14);
    EXPECT_EQ(section.x1, 0.0);
    EXPECT_EQ(section.y1, 0.0);
}

TEST(CBiquadTick, ClearEmptiesHistoryButKeepsBias) {
    CBiquad section(kRate, CBiquad::kTypeLowPass, 100.0, 0.5);
    section.tick(0.3);
    section.tick(0.4);
    section.tick(0.5);
    section.clear();
    EXPECT_EQ(section.x1, 0.0);
    EXPECT_EQ(section.x2, 0.0);
    EXPECT_EQ(section.y1, 0.0);
    EXPECT_EQ(section.y2, 0.0);
    // Three ticks leave the bias negative, which shows that clear() does not set it back to its
    // starting sign.
    EXPECT_EQ(section.bias, -1e-12);
}
