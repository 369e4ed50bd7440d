#pragma once

#include <cstdint>

// The engine evaluated the straightforward way: one sample at a time, every
// filter step as written, the standard library's sin, cos, pow, atan and tanh.
// It is what the block-pass engine in dsp/ must reproduce, so it lives here
// on its own and never shares code with dsp/.
namespace reference {

class Biquad {
public:
    static constexpr std::uint32_t kTypeOff = 0;
    static constexpr std::uint32_t kTypeHighPass = 1;
    static constexpr std::uint32_t kTypeLowPass = 8;

    Biquad(double sampleRate, std::uint32_t type, double frequency, double q);
    void design();
    void retuneLowPass(double f);
    double tick(double x);
    double tick4(double x);
    void clear();

    double sampleRate;
    std::uint32_t type;
    double frequency;
    double q;
    double bias;
    double a1, a2;
    double b0, b1, b2;
    double x1, x2;
    double y1, y2;
};

// Engine values are plain fields: the reference runs on one thread.
class OptoCompressor {
public:
    OptoCompressor();

    int processMode = 0;
    int ratioStep = 0;
    double timeConstant = 0.005;
    double drive = 0.125;
    double outputGain = 1.0;
    double meterGain = 1.0;

    void suspend();
    void resume(double hostSampleRate);

    template <typename Sample>
    void processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames);

    double detectorStep(double left, double right);
    std::uint32_t nextNoise();
    static double gainCurve(int step, double x);
    static double valve(double o, double ceiling, double drive);

    Biquad meterSmoother;
    Biquad fastEnvelope;
    Biquad slowEnvelope;
    Biquad optoFilter;
    Biquad sideChainHighPassL;
    Biquad sideChainHighPassR;

    std::uint32_t noiseState1 = 592;
    std::uint32_t noiseState2 = 153768;
    std::uint32_t noiseState3 = 1526;

    double smoothedDrive = 0.125;
    double smoothedOutputGain = 1.0;
    double gainBias = 1e-17;
    double envelope = 0.0001;
};

}  // namespace reference
