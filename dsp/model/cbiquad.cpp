#include "cbiquad.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHighestFraction = 0.499;  // of the sample rate
constexpr double kLowestRetuneFrequency = 0.001;

// Near Nyquist the quality factor shrinks by 1 - (f / (fs * K))^P. The two
// designs use different constants (0.5001 against 0.50001).
constexpr double kHighPassWarpBase = 0.5001;
constexpr double kHighPassWarpPower = 6.0;
constexpr double kLowPassWarpBase = 0.50001;
constexpr double kLowPassWarpPower = 8.0;

constexpr double kCreationBias = 1e-14;
constexpr double kLowPassBias = 1e-12;

}  // namespace

CBiquad::CBiquad(double sampleRate_, std::uint32_t type_, double frequency_, double q_)
    : sampleRate(sampleRate_), type(type_), frequency(frequency_), q(q_), bias(kCreationBias),
      a1(0.0), a2(0.0), b0(0.0), b1(0.0), b2(0.0), x1(0.0), x2(0.0), y1(0.0), y2(0.0)
{
    design();
}

void CBiquad::design()
{
    if (frequency > kHighestFraction * sampleRate)
        frequency = kHighestFraction * sampleRate;

    const double w0 = frequency * kTwoPi / sampleRate;
    const double s = std::sin(w0);
    const double c = std::cos(w0);

    if (type == kTypeHighPass) {
        const double r = frequency / (sampleRate * kHighPassWarpBase);
        const double warpedQ = (1.0 - std::pow(r, kHighPassWarpPower)) * q;
        const double alpha = s / (2.0 * warpedQ);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + c) * 0.5 / a0;
        b1 = -(1.0 + c) / a0;
        b2 = (1.0 + c) * 0.5 / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    } else if (type == kTypeLowPass) {
        const double r = frequency / (sampleRate * kLowPassWarpBase);
        const double warpedQ = (1.0 - std::pow(r, kLowPassWarpPower)) * q;
        const double alpha = s / (2.0 * warpedQ);
        const double a0 = 1.0 + alpha;
        bias = kLowPassBias;
        b0 = (1.0 - c) * 0.5 / a0;
        b1 = (1.0 - c) / a0;
        b2 = (1.0 - c) * 0.5 / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    // An off section has no coefficients.
}

void CBiquad::retuneLowPass(double f)
{
    frequency = f;
    double fe = f;
    if (fe < kLowestRetuneFrequency)
        fe = kLowestRetuneFrequency;
    else if (fe > kHighestFraction * sampleRate)
        fe = kHighestFraction * sampleRate;

    const double w0 = fe * kTwoPi / sampleRate;
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    const double alpha = s / (q * 2.0);

    const double k = 1.0 / (alpha + 1.0);
    a2 = (1.0 - alpha) * k;
    a1 = c * -2.0 * k;
    b1 = (1.0 - c) * k;
    b0 = (1.0 - c) * 0.5 * k;
    b2 = (1.0 - c) * 0.5 * k;
}

double CBiquad::tick(double x)
{
    if (type == kTypeOff)
        return x;
    bias = -bias;
    const double u = x + bias;
    const double y = b0 * u + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = u;
    y2 = y1;
    y1 = y + bias;
    return y;
}

double CBiquad::tick4(double x)
{
    if (type == kTypeOff)
        return x;
    bias = -bias;
    const double u = x + bias;
    double y = 0.0;
    for (int step = 0; step < 4; ++step) {
        y = b0 * u + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = u;
        y2 = y1;
        y1 = y + bias;
    }
    return y;
}

void CBiquad::clear()
{
    x1 = 0.0;
    x2 = 0.0;
    y1 = 0.0;
    y2 = 0.0;
}
