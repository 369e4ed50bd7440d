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
constexpr double kHighPassWarpBase = 0.5001;
constexpr double kHighPassWarpPower = 6.0;
constexpr double kLowPassWarpBase = 0.50001;
constexpr double kLowPassWarpPower = 8.0;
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
//  0: 0.6 / (1 + 0.4 x) + 0.4
//  1: 0.8 / (1 + 0.4 x) + 0.2
//  2: (0.7 (0.9 x / (1 + 0.35 x) + 0.1 x) + 0.3 (0.92 atan(1.2 x) / 1.2 + 0.08 x)) / x
//  3: (0.35 (0.95 x / (1 + 0.35 x) + 0.05 x) + 0.65 (0.95 atan(1.2 x) / 1.2 + 0.05 x)) / x
//  4: (0.97 atan(1.2 x) / 1.2 + 0.03 x) / x
//  5: (0.5 (0.982 tanh x + 0.018 x) + 0.5 (0.982 atan(1.2 x) / 1.2 + 0.018 x)) / x
//  6: (0.99 tanh x + 0.01 x) / x
constexpr double kKneeSlope = 0.35;  // of the rational soft limiter, steps 2 and 3
constexpr double kAtanSlope = 1.2;
constexpr double kOneOverAtanSlope = 1.0 / kAtanSlope;
constexpr double kFirstStepsSlope = 0.4;  // steps 0 and 1

// The same curves with every term divided by x written over one denominator:
// soft / (1 + 0.35 x) + hard atan(1.2 x) / x + linear (steps 2 and 3), and the like.
constexpr double kStep2Soft = 0.7 * 0.9;
constexpr double kStep2Hard = 0.3 * (0.92 / kAtanSlope);
constexpr double kStep2Linear = 0.7 * 0.1 + 0.3 * 0.08;
// 0.35 * 0.95 rounded once: the product of the two doubles rounds a unit below.
constexpr double kStep3Soft = 0.3325;
static_assert(kStep3Soft - 0.35 * 0.95 > 0.0 && kStep3Soft - 0.35 * 0.95 < 1e-16);
constexpr double kStep3Hard = 0.65 * 0.95 / kAtanSlope;
constexpr double kStep3Linear = 0.35 * 0.05 + 0.65 * 0.05;
constexpr double kStep4Hard = 0.97 / kAtanSlope;
constexpr double kStep4Linear = 0.03;
constexpr double kStep5Tanh = 0.5 * 0.982;
constexpr double kStep5Hard = 0.5 * 0.982 / kAtanSlope;
constexpr double kStep5Linear = 0.5 * 0.018 + 0.5 * 0.018;
constexpr double kStep6Tanh = 0.99;
constexpr double kStep6Linear = 0.01;
// The values the engine was tuned with.
static_assert(kStep2Soft == 0.63 && kStep2Hard == 0.23 && kStep2Linear == 0.094);
static_assert(kStep3Hard == 0.5145833333333333 && kStep3Linear == 0.05);
static_assert(kStep4Hard == 0.8083333333333333);
static_assert(kStep5Tanh == 0.491 && kStep5Hard == 0.4091666666666667 && kStep5Linear == 0.018);

}  // namespace quorval_model
