#include "cbiquad.h"

#include <cmath>

#include "constants.h"
#include "scalar_lane.h"
#include "section_step.h"

using namespace quorval_model;

CBiquad::CBiquad(double sampleRate_, std::uint32_t type_, double frequency_, double q_)
    : sampleRate(sampleRate_), type(type_), frequency(frequency_), q(q_), bias(kCreationBias), a1(0.0), a2(0.0),
      b0(0.0), b1(0.0), b2(0.0), x1(0.0), x2(0.0), y1(0.0), y2(0.0) {
    design();
}

void CBiquad::design() {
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

void CBiquad::retuneLowPass(double f) {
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

double CBiquad::tick(double x) {
    if (type == kTypeOff)
        return x;
    using quorval_lanes::Scalar;
    quorval_lanes::SectionHistory<Scalar> h{{x1}, {x2}, {y1}, {y2}, {bias}};
    const double y = h.tick({b0}, {b1}, {b2}, {a1}, {a2}, {x}).v;
    x1 = h.x1.v, x2 = h.x2.v, y1 = h.y1.v, y2 = h.y2.v, bias = h.bias.v;
    return y;
}

double CBiquad::tick4(double x) {
    if (type == kTypeOff)
        return x;
    using quorval_lanes::Scalar;
    bias = -bias;
    const Scalar u{x + bias};
    double y = 0.0;
    for (int step = 0; step < 4; ++step) {
        y = quorval_lanes::sectionOutput<Scalar>({b0}, {b1}, {b2}, {a1}, {a2}, u, {x1}, {x2}, {y1}, {y2}).v;
        x2 = x1;
        x1 = u.v;
        y2 = y1;
        y1 = y + bias;
    }
    return y;
}

void CBiquad::clear() {
    x1 = 0.0;
    x2 = 0.0;
    y1 = 0.0;
    y2 = 0.0;
}
