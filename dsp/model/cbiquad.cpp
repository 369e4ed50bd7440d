#include "dsp/model/cbiquad.h"

#include <cmath>

#include "dsp/model/constants.h"
#include "dsp/model/detector.h"
#include "dsp/model/scalar_lane.h"
#include "dsp/model/section_step.h"

using namespace quorval_model;

CBiquad::CBiquad(double sampleRate_, std::uint32_t type_, double frequency_, double q_)
    : sampleRate(sampleRate_), type(type_), frequency(frequency_), q(q_), bias(kCreationBias), a1(0.0), a2(0.0),
      b0(0.0), b1(0.0), b2(0.0), x1(0.0), x2(0.0), y1(0.0), y2(0.0) {
    // Needs the settings above in place; a low-pass design replaces the creation bias, and an off
    // section keeps its zero coefficients.
    design();
}

void CBiquad::design() {
    if (frequency > kHighestFraction * sampleRate)
        frequency = kHighestFraction * sampleRate;

    const double w0 = frequency * kTwoPi / sampleRate;
    const double s = std::sin(w0);
    const double c = std::cos(w0);

    // The cookbook's alpha and a0 with the quality factor warped near Nyquist.
    auto warpedA0 = [&](const QualityWarp& warp, double& alpha) {
        const double r = frequency / (sampleRate * warp.base);
        const double warpedQ = (1.0 - std::pow(r, warp.power)) * q;
        alpha = s / (2.0 * warpedQ);
        return 1.0 + alpha;
    };
    double alpha = 0.0;
    if (type == kTypeHighPass) {
        const double a0 = warpedA0(kHighPassWarp, alpha);
        b0 = (1.0 + c) * 0.5 / a0;
        b1 = -(1.0 + c) / a0;
        b2 = (1.0 + c) * 0.5 / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    } else if (type == kTypeLowPass) {
        const double a0 = warpedA0(kLowPassWarp, alpha);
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
    using quorval_lanes::Scalar;
    frequency = f;
    // The angle and the coefficients as the detector's retune makes them.
    const double w0 = quorval_lanes::cellAngleOf(Scalar{f}, Scalar{sampleRate}).v;
    Scalar na1, na2, nb0, nb1;
    quorval_lanes::cellCoefficientsOf(Scalar{std::sin(w0)}, Scalar{std::cos(w0)},
                                      quorval_lanes::QualityDivisor<Scalar>(Scalar{q}), na1, na2, nb0, nb1);
    // The low-pass numerator is symmetric, so b2 is b0 again.
    a1 = na1.v, a2 = na2.v, b0 = nb0.v, b1 = nb1.v, b2 = nb0.v;
}

double CBiquad::tick(double x) {
    // An off section returns here with history and bias untouched.
    if (type == kTypeOff)
        return x;
    using quorval_lanes::Scalar;
    quorval_lanes::SectionHistory<Scalar> h{{x1}, {x2}, {y1}, {y2}, {bias}};
    const double y = h.tick({b0}, {b1}, {b2}, {a1}, {a2}, {x}).v;
    // The bias goes back with the history, since its sign change must carry into the next call.
    x1 = h.x1.v, x2 = h.x2.v, y1 = h.y1.v, y2 = h.y2.v, bias = h.bias.v;
    return y;
}

double CBiquad::tick4(double x) {
    if (type == kTypeOff)
        return x;
    using quorval_lanes::Scalar;
    // The sign flips once here, not per step: a bias of +1e-12 enters all four steps as -1e-12.
    // detectorStep's attack path thus makes ten steps with four flips.
    quorval_lanes::SectionHistory<Scalar> h{{x1}, {x2}, {y1}, {y2}, {-bias}};
    // The bias is added once, so the four steps see an identical input.
    const Scalar u{x + h.bias.v};
    Scalar y{0.0};
    for (int step = 0; step < 4; ++step)
        y = h.step({b0}, {b1}, {b2}, {a1}, {a2}, u);
    x1 = h.x1.v, x2 = h.x2.v, y1 = h.y1.v, y2 = h.y2.v, bias = h.bias.v;
    return y.v;
}

void CBiquad::clear() {
    x1 = 0.0;
    x2 = 0.0;
    y1 = 0.0;
    y2 = 0.0;
}
