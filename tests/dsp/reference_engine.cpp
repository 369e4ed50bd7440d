#include "tests/dsp/reference_engine.h"

#include <cmath>
#include <initializer_list>

namespace reference {

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

Biquad::Biquad(double sampleRate_, std::uint32_t type_, double frequency_, double q_)
    : sampleRate(sampleRate_), type(type_), frequency(frequency_), q(q_), bias(1e-14), a1(0.0), a2(0.0), b0(0.0),
      b1(0.0), b2(0.0), x1(0.0), x2(0.0), y1(0.0), y2(0.0) {
    design();
}

void Biquad::design() {
    // The limit overwrites the field, so a later design at a higher rate starts from the limited
    // value. It also keeps r below 1 in both branches, and so warpedQ above zero for a positive q.
    if (frequency > 0.499 * sampleRate)
        frequency = 0.499 * sampleRate;
    const double w0 = frequency * kTwoPi / sampleRate;
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    if (type == kTypeHighPass) {
        const double r = frequency / (sampleRate * 0.5001);
        const double warpedQ = (1.0 - std::pow(r, 6.0)) * q;
        const double alpha = s / (2.0 * warpedQ);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + c) * 0.5 / a0;
        b1 = -(1.0 + c) / a0;
        b2 = (1.0 + c) * 0.5 / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    } else if (type == kTypeLowPass) {
        const double r = frequency / (sampleRate * 0.50001);
        const double warpedQ = (1.0 - std::pow(r, 8.0)) * q;
        const double alpha = s / (2.0 * warpedQ);
        const double a0 = 1.0 + alpha;
        // Redesigning a low-pass also restarts the bias with a positive sign; a high-pass keeps
        // the constructor's 1e-14 and its current sign.
        bias = 1e-12;
        b0 = (1.0 - c) * 0.5 / a0;
        b1 = (1.0 - c) / a0;
        b2 = (1.0 - c) * 0.5 / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
}

// Keeps the histories and the bias, so it can run between any two ticks. Unlike design(), it uses
// q unwarped and stores the requested frequency unlimited; only the local copy is held in range.
void Biquad::retuneLowPass(double f) {
    frequency = f;
    double fe = f;
    if (fe < 0.001)
        fe = 0.001;
    else if (fe > 0.499 * sampleRate)
        fe = 0.499 * sampleRate;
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

double Biquad::tick(double x) {
    if (type == kTypeOff)
        return x;
    // The alternating bias goes into the input and the stored output, which keeps the recursion
    // out of denormal numbers in silence; the returned value is taken before the second addition.
    bias = -bias;
    const double u = x + bias;
    const double y = b0 * u + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = u;
    y2 = y1;
    y1 = y + bias;
    return y;
}

// Advances the filter four steps on one held input. The bias flips once for all four, so the
// result differs in its last bits from four calls of tick().
double Biquad::tick4(double x) {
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

void Biquad::clear() { x1 = x2 = y1 = y2 = 0.0; }

OptoCompressor::OptoCompressor()
    : meterSmoother(44100.0, Biquad::kTypeLowPass, 2.0, 0.583), fastEnvelope(44100.0, Biquad::kTypeLowPass, 5.0, 0.5),
      slowEnvelope(44100.0, Biquad::kTypeLowPass, 20.0, 0.5), optoFilter(44100.0, Biquad::kTypeLowPass, 1.0, 0.1),
      sideChainHighPassL(44100.0, Biquad::kTypeHighPass, 40.0, 0.3),
      sideChainHighPassR(44100.0, Biquad::kTypeHighPass, 40.0, 0.3) {}

// Jumps the smoothed gains to their targets, so that no glide is left for the next start. The
// noise states are left running.
void OptoCompressor::suspend() {
    smoothedDrive = drive;
    smoothedOutputGain = outputGain;
    meterSmoother.clear();
    meterSmoother.design();
    for (Biquad* s : {&sideChainHighPassL, &sideChainHighPassR, &optoFilter, &fastEnvelope, &slowEnvelope}) {
        s->design();
        s->clear();
    }
    meterGain = 1.0;
    envelope = 0.0001;
}

void OptoCompressor::resume(double hostSampleRate) {
    meterSmoother.sampleRate = hostSampleRate;
    meterSmoother.frequency = 1000.0 * 0.7 / 300.0;
    meterSmoother.design();
    meterSmoother.clear();
    gainBias = 1e-17;
    // Outside 20 to 200 kHz the detector filters are designed for 44100 Hz, while the meter above
    // takes the host's rate as given.
    const double rate = (hostSampleRate >= 20000.0 && hostSampleRate <= 200000.0) ? hostSampleRate : 44100.0;
    optoFilter.sampleRate = rate;
    optoFilter.design();
    optoFilter.clear();
    fastEnvelope.sampleRate = rate;
    fastEnvelope.frequency = 5.0;
    fastEnvelope.q = 0.5;
    fastEnvelope.design();
    fastEnvelope.clear();
    slowEnvelope.sampleRate = rate;
    slowEnvelope.frequency = 2.0;
    slowEnvelope.q = 0.5;
    slowEnvelope.design();
    slowEnvelope.clear();
    for (Biquad* s : {&sideChainHighPassL, &sideChainHighPassR}) {
        s->sampleRate = rate;
        s->design();
        s->clear();
    }
}

// Each generator shifts left by 13, 20 or 17 bits and fills exactly the freed low bits with
// feedback. A state of zero would stay zero.
std::uint32_t OptoCompressor::nextNoise() {
    noiseState1 = ((((noiseState1 >> 9) ^ noiseState1) >> 6) & 0x1FFFu) ^ (noiseState1 << 13);
    noiseState2 = ((((noiseState2 >> 2) ^ noiseState2) >> 7) & 0xFFFFFu) ^ (noiseState2 << 20);
    noiseState3 = ((((noiseState3 >> 6) ^ noiseState3) >> 8) & 0x1FFFFu) ^ (noiseState3 << 17);
    return noiseState1 ^ noiseState2 ^ noiseState3;
}

// Returns a gain, the shaped level divided by the level, so steps 2 to 6 need x above zero. Step 0
// at x = 10 gives 0.6 / 5 + 0.4 = 0.52.
double OptoCompressor::gainCurve(int step, double x) {
    switch (step) {
        case 0: return 0.6 / (1.0 + 0.4 * x) + 0.4;
        case 1: return 0.8 / (1.0 + 0.4 * x) + 0.2;
        case 2:
            return (0.7 * (0.9 * x / (1.0 + 0.35 * x) + 0.1 * x) + 0.3 * (0.92 * std::atan(1.2 * x) / 1.2 + 0.08 * x)) /
                   x;
        case 3:
            return (0.35 * (0.95 * x / (1.0 + 0.35 * x) + 0.05 * x) +
                    0.65 * (0.95 * std::atan(1.2 * x) / 1.2 + 0.05 * x)) /
                   x;
        case 4: return (0.97 * std::atan(1.2 * x) / 1.2 + 0.03 * x) / x;
        case 5:
            return (0.5 * (0.982 * std::tanh(x) + 0.018 * x) + 0.5 * (0.982 * std::atan(1.2 * x) / 1.2 + 0.018 * x)) /
                   x;
        case 6: return (0.99 * std::tanh(x) + 0.01 * x) / x;
        default: return 1.0;
    }
}

double OptoCompressor::valve(double o, double ceiling, double drive_) {
    // Both halves have slope drive_ * ceiling at zero and so join smoothly. They level off at
    // about 1.571 and -1.5625 times the ceiling.
    if (o >= 0.0)
        return std::atan(o * drive_) * ceiling;
    return std::tanh(o * drive_ * -0.64) * ceiling / -0.64;
}

double OptoCompressor::detectorStep(double left, double right) {
    const double hL = sideChainHighPassL.tick(left);
    const double hR = sideChainHighPassR.tick(right);
    const double power = (hR * hR + hL * hL) * 0.7071;
    double fast = fastEnvelope.tick(power);
    double slow = slowEnvelope.tick(power);
    // The floors keep the ratio finite and positive in silence. With equal followers speed is 0.2,
    // which at a timeConstant of 0.02 tunes the filter to about 26.8 Hz.
    if (fast < 1e-6)
        fast = 1e-6;
    if (slow < 1e-6)
        slow = 1e-6;
    const double speed = fast * 0.2 / slow;
    optoFilter.retuneLowPass(((speed * 4.0) / (speed + 1.0) + 0.1) * 0.7 / timeConstant);
    // A rising level moves the filter ten steps in one frame (4 + 4 + 1 + 1), a falling one a
    // single step, so attack is faster than release. Only the last result is kept.
    if (power > envelope) {
        envelope = optoFilter.tick4(power);
        envelope = optoFilter.tick4(power);
        envelope = optoFilter.tick(power);
        envelope = optoFilter.tick(power);
    } else {
        envelope = optoFilter.tick(power);
    }
    // Holds the curve's argument at about 0.0316 or more, away from its division by zero; the
    // filter's own history is not limited.
    if (envelope < 0.001)
        envelope = 0.001;
    const double g = gainCurve(ratioStep, std::sqrt(envelope));
    meterGain = meterSmoother.tick(g);
    return g;
}

template <typename Sample>
void OptoCompressor::processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames) {
    if (frames <= 0)
        return;
    // Mode 0 copies the input and lets the meter glide back to unity; the detector, gain smoothers
    // and noise stand still.
    if (processMode == 0) {
        for (int i = 0; i < frames; ++i) {
            const double left = inL[i];
            const double right = inR[i];
            outL[i] = static_cast<Sample>(left);
            outR[i] = static_cast<Sample>(right);
            meterGain = meterSmoother.tick(1.0);
        }
        return;
    }
    if (ratioStep < 0)
        ratioStep = 0;
    if (ratioStep > 6)
        ratioStep = 6;
    static constexpr double kBase[] = {32.0, 22.6272, 16.0, 11.3136, 8.0, 5.64, 4.0};
    static constexpr double kK[] = {0.7, 0.7, 0.5, 0.5, 0.5, 0.5, 0.7};
    // The two factors are reciprocal, 22.4 and 1 / 22.4 at step 0, so the valve passes small
    // signals at unity gain.
    const double ceiling = kBase[ratioStep] * kK[ratioStep];
    const double valveDrive = (1.0 / kBase[ratioStep]) / kK[ratioStep];
    for (int i = 0; i < frames; ++i) {
        const double left = inL[i];
        const double right = inR[i];
        gainBias = -gainBias;
        // Each frame closes a thousandth of the remaining gap, about 63 percent after 1000 frames.
        smoothedOutputGain = ((outputGain - smoothedOutputGain) * 0.001 + gainBias) + smoothedOutputGain;
        smoothedDrive = ((drive - smoothedDrive) * 0.001 + gainBias) + smoothedDrive;
        const double inverse = 1.0 / smoothedDrive;
        // Maps 32 bits to about -1 to 1, then down to 1e-10. Left draws before right, and swapping
        // them would change the output.
        const double nL = (static_cast<double>(nextNoise()) * 2.3283064365e-10 * 2.0 - 1.0) * 1e-10;
        const double nR = (static_cast<double>(nextNoise()) * 2.3283064365e-10 * 2.0 - 1.0) * 1e-10;
        const double l = left * smoothedDrive + nL;
        const double r = right * smoothedDrive + nR;
        const double g = detectorStep(l, r);
        double oL = g * l;
        double oR = g * r;
        if (processMode == 2) {
            oL = valve(oL, ceiling, valveDrive);
            oR = valve(oR, ceiling, valveDrive);
        }
        outL[i] = static_cast<Sample>(oL * inverse * smoothedOutputGain);
        outR[i] = static_cast<Sample>(oR * inverse * smoothedOutputGain);
    }
}

// The template's body is defined here, so both sample formats must be instantiated for other
// sources to link.
template void OptoCompressor::processBlock<float>(const float*, const float*, float*, float*, int);
template void OptoCompressor::processBlock<double>(const double*, const double*, double*, double*, int);

}  // namespace reference
