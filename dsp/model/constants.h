#pragma once

// Every number of the engine, in one place. Where a formula is evaluated in
// a rearranged form, the rearranged coefficients are written as expressions
// of these (each checked to give the same double as the value the engine
// was tuned with).

#include <cstdint>

namespace quorval_model {

// ---- Sample rates ---------------------------------------------------------
constexpr double kCreationRate = 44100.0;
constexpr double kFallbackRate = 44100.0;  // for host rates outside the range below
constexpr double kLowestSectionRate = 20000.0;
constexpr double kHighestSectionRate = 200000.0;

// ---- Engine values at creation ----------------------------------------------
constexpr double kCreationTimeConstant = 0.005;
constexpr double kCreationDrive = 0.125;
constexpr double kCreationOutputGain = 1.0;

// ---- Filter sections --------------------------------------------------------
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHighestFraction = 0.499;  // of the sample rate
constexpr double kLowestRetuneFrequency = 0.001;
// Near Nyquist the quality factor shrinks by 1 - (f / (fs * K))^P. The two
// designs use different constants (0.5001 against 0.50001).
struct QualityWarp {
    double base, power;
};
constexpr QualityWarp kHighPassWarp = {0.5001, 6.0};
constexpr QualityWarp kLowPassWarp = {0.50001, 8.0};
// The tiny bias each section adds to its input and stored output, its sign
// flipping at every step, so that the recursion never settles into denormals.
constexpr double kCreationBias = 1e-14;
constexpr double kLowPassBias = 1e-12;

// The sections the engine runs at the host's rate (resume), and the meter's.
constexpr double kMeterFrequency = 1000.0 * 0.7 / 300.0;  // 2.3333333333333335 Hz
constexpr double kFastEnvelopeFrequency = 5.0;
constexpr double kSlowEnvelopeFrequency = 2.0;
constexpr double kEnvelopeQ = 0.5;

// ---- Input ------------------------------------------------------------------
// Input samples beyond this magnitude (60 dB above full scale) are held to
// it, so that no finite input, however large, can overflow the detector.
constexpr double kInputLimit = 1000.0;

// ---- Gains ------------------------------------------------------------------
// Each sample the smoothed drive and output gain move this share of the way
// to their targets, plus the gain bias.
constexpr double kGlideRate = 0.001;
constexpr double kGainBias = 1e-17;

// ---- Noise ------------------------------------------------------------------
// Three xorshift-style generators; their xor, scaled to [-1e-10, 1e-10), is
// added to each pre-gained sample so that the detector never sees exact silence.
constexpr std::uint32_t kNoiseSeeds[3] = {592, 153768, 1526};
constexpr double kNoiseToUnit = 2.3283064365e-10;  // about 2^-32
constexpr double kNoiseAmplitude = 1e-10;

// ---- Detector and optical cell ----------------------------------------------
constexpr double kPowerScale = 0.7071;  // of the sum of both channels' squares
constexpr double kFollowerFloor = 1e-6;
// The cell's cutoff: ((speed * kCellSpan) / (speed + 1) + kCellBase) * kCellScale
// / timeConstant, with speed = fast * kCellSpeedScale / slow, so that
// transients (fast above slow) speed the cell up and decays slow it down.
constexpr double kCellSpeedScale = 0.2;
constexpr double kCellSpan = 4.0;
constexpr double kCellBase = 0.1;
constexpr double kCellScale = 0.7;
constexpr double kEnvelopeFloor = 0.001;
constexpr double kRestEnvelope = 0.0001;

// ---- Valve ------------------------------------------------------------------
// atan above zero; below zero tanh(kValveBend * t) / kValveBend, which bends earlier.
constexpr double kValveBend = -0.64;
constexpr double kValveBendInverse = 1.0 / kValveBend;  // -1.5625
static_assert(kValveBendInverse == -1.5625);

// Per Ratio step: ceiling = base * k, drive = (1 / base) / k.
struct ValveRow {
    double base;
    double k;
};
constexpr ValveRow kValveRows[7] = {
    {32.0, 0.7}, {22.6272, 0.7}, {16.0, 0.5}, {11.3136, 0.5}, {8.0, 0.5}, {5.64, 0.5}, {4.0, 0.7},
};

// ---- Gain curves ------------------------------------------------------------
// As written, per Ratio step (x is the square root of the envelope):
//  0, 1: scale / (1 + kFirstStepsSlope x) + floor
//  2, 3: (softWeight (share x / (1 + kKneeSlope x) + linear x)
//         + hardWeight (share atan(kAtanSlope x) / kAtanSlope + linear x)) / x
//  4:    (share atan(kAtanSlope x) / kAtanSlope + linear x) / x
//  5:    (softWeight (share tanh x + linear x) + hardWeight (the atan limb)) / x
//  6:    (share tanh x + linear x) / x
constexpr double kKneeSlope = 0.35;  // of the rational soft limiter, steps 2 and 3
constexpr double kAtanSlope = 1.2;
constexpr double kOneOverAtanSlope = 1.0 / kAtanSlope;
constexpr double kFirstStepsSlope = 0.4;  // steps 0 and 1

struct RationalCurve {
    double scale, floor;
};
constexpr RationalCurve kRationalCurves[2] = {{0.6, 0.4}, {0.8, 0.2}};  // steps 0 and 1

// One limb of a curve: share * its limiter + linear * x.
struct CurveLimb {
    double share, linear;
};
struct BlendedCurve {
    double softWeight;
    CurveLimb soft;  // the rational knee (steps 2, 3) or tanh (step 5)
    double hardWeight;
    CurveLimb hard;  // the arctangent
};
constexpr BlendedCurve kStep2Curve = {0.7, {0.9, 0.1}, 0.3, {0.92, 0.08}};
constexpr BlendedCurve kStep3Curve = {0.35, {0.95, 0.05}, 0.65, {0.95, 0.05}};
constexpr CurveLimb kStep4Curve = {0.97, 0.03};  // the arctangent limb alone
constexpr BlendedCurve kStep5Curve = {0.5, {0.982, 0.018}, 0.5, {0.982, 0.018}};
constexpr CurveLimb kStep6Curve = {0.99, 0.01};  // the tanh limb alone

// The same curves with every term divided by x written over one denominator:
// soft / (1 + kKneeSlope x) + hard atan(kAtanSlope x) / x + linear (steps 2
// and 3), and the like.
constexpr double kStep2Soft = kStep2Curve.softWeight * kStep2Curve.soft.share;
constexpr double kStep2Hard = kStep2Curve.hardWeight * (kStep2Curve.hard.share / kAtanSlope);
constexpr double kStep2Linear =
    kStep2Curve.softWeight * kStep2Curve.soft.linear + kStep2Curve.hardWeight * kStep2Curve.hard.linear;
// softWeight * share rounded once: the product of the two doubles rounds a unit below.
constexpr double kStep3Soft = 0.3325;
static_assert(kStep3Soft - kStep3Curve.softWeight * kStep3Curve.soft.share > 0.0 &&
              kStep3Soft - kStep3Curve.softWeight * kStep3Curve.soft.share < 1e-16);
constexpr double kStep3Hard = kStep3Curve.hardWeight * kStep3Curve.hard.share / kAtanSlope;
constexpr double kStep3Linear =
    kStep3Curve.softWeight * kStep3Curve.soft.linear + kStep3Curve.hardWeight * kStep3Curve.hard.linear;
constexpr double kStep4Hard = kStep4Curve.share / kAtanSlope;
constexpr double kStep4Linear = kStep4Curve.linear;
constexpr double kStep5Tanh = kStep5Curve.softWeight * kStep5Curve.soft.share;
constexpr double kStep5Hard = kStep5Curve.hardWeight * kStep5Curve.hard.share / kAtanSlope;
constexpr double kStep5Linear =
    kStep5Curve.softWeight * kStep5Curve.soft.linear + kStep5Curve.hardWeight * kStep5Curve.hard.linear;
constexpr double kStep6Tanh = kStep6Curve.share;
constexpr double kStep6Linear = kStep6Curve.linear;
// The values the engine was tuned with.
static_assert(kStep2Soft == 0.63 && kStep2Hard == 0.23 && kStep2Linear == 0.094);
static_assert(kStep3Hard == 0.5145833333333333 && kStep3Linear == 0.05);
static_assert(kStep4Hard == 0.8083333333333333);
static_assert(kStep5Tanh == 0.491 && kStep5Hard == 0.4091666666666667 && kStep5Linear == 0.018);

// ---- Sections at creation -----------------------------------------------------
// Each section's design until the first resume (all low-passes but the two
// side-chain high-passes).
struct CreationDesign {
    double frequency, q;
};
constexpr CreationDesign kCreationMeterSmoother = {2.0, 0.583};
constexpr CreationDesign kCreationFastEnvelope = {5.0, 0.5};
constexpr CreationDesign kCreationSlowEnvelope = {20.0, 0.5};
constexpr CreationDesign kCreationOptoFilter = {1.0, 0.1};
constexpr CreationDesign kCreationSideChainHighPass = {40.0, 0.3};

// ---- Meter --------------------------------------------------------------------
// The meter's gain with no reduction: its value at rest, and its input in bypass.
constexpr double kNoReduction = 1.0;

}  // namespace quorval_model
