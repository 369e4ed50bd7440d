#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"

namespace {

// Must equal the default sampleRate of EngineSettings: the engine resumes at that rate, while the
// sample counts here come from this one.
constexpr int kRate = 44100;

// The detector fed with a 1 kHz sine on both channels, 0.5 for one second and
// 0.05 for the next, pre-gained by the drive of the settings; records g and
// meterGain after every sample.
class DetectorRun : public ::testing::Test {
protected:
    void SetUp() override {
        start(engine, settings);
        const std::vector<double> loud = sine(0.5, 1000.0, kRate);
        const std::vector<double> quiet = sine(0.05, 1000.0, kRate, kRate);
        for (const std::vector<double>* part : {&loud, &quiet}) {
            for (const double x : *part) {
                // detectorStep takes samples with the drive already applied, so a peak of 0.5
                // enters as about 4.76.
                const double preGained = x * settings.drive;
                gains.push_back(detectorStep(engine, preGained, preGained));
                meter.push_back(engine.getMeterGain());
            }
        }
    }

    // Value after the sample that ends at `seconds`.
    static double at(const std::vector<double>& values, double seconds) {
        // 0.010 s gives 441 samples, hence index 440. Zero seconds would wrap below the first
        // element.
        return values[static_cast<std::size_t>(std::lround(seconds * kRate)) - 1];
    }

    EngineSettings settings;  // ratio 3:1, Time 0.05 s, Compression 5.00
    OptoCompressor engine;
    std::vector<double> gains;
    std::vector<double> meter;
};

}  // namespace

TEST_F(DetectorRun, AttacksWithinTenMillisecondsAndHoldsAboutMinusTenDecibels) {
    EXPECT_NEAR(at(gains, 0.010), 0.361, 0.001);
    // Indices 4409 to 44099: from the sample ending at 0.1 s to the last loud one.
    const auto first = gains.begin() + kRate / 10 - 1;
    const auto last = gains.begin() + kRate;
    const auto [low, high] = std::minmax_element(first, last);
    EXPECT_NEAR(*low, 0.313, 0.001);
    EXPECT_NEAR(*high, 0.313, 0.001);
}

TEST_F(DetectorRun, ReleasesSlowlyAfterTheDrop) {
    EXPECT_NEAR(at(gains, 1.5), 0.466, 0.001);
    EXPECT_NEAR(at(gains, 2.0), 0.83, 0.005);
}

TEST_F(DetectorRun, MeterStartsFromZeroAndFollowsTheGainFromHalfASecond) {
    EXPECT_NEAR(at(meter, 0.010), 0.005, 0.0005);
    EXPECT_NEAR(at(meter, 0.100), 0.158, 0.001);
    for (std::size_t n = kRate / 2; n < static_cast<std::size_t>(kRate); ++n)
        ASSERT_NEAR(meter[n], gains[n], 0.002) << n;
}

TEST_F(DetectorRun, EnvelopeNeverFallsBelowItsFloor) {
    // After the run the sine has gone; silence lets the envelope sink to 0.001.
    for (int n = 0; n < 20 * kRate; ++n)
        detectorStep(engine, 0.0, 0.0);
    EXPECT_EQ(stateOf(engine).envelope, 0.001);
    // The envelope holds a power, so the curve takes its square root, about 0.0316.
    EXPECT_NEAR(engine.getMeterGain(), OptoCompressor::gainCurve(3, std::sqrt(0.001)), 1e-9);
}

TEST(Detector, SilenceIsAttenuatedSlightlyByTheCurveAtTheFloor) {
    OptoCompressor engine;
    EngineSettings settings;
    settings.ratioStep = 0;
    start(engine, settings);
    std::vector<float> silence(static_cast<std::size_t>(kRate), 0.0f);
    std::vector<float> left(silence.size()), right(silence.size());
    for (int second = 0; second < 3; ++second)
        engine.processBlock(silence.data(), silence.data(), left.data(), right.data(), kRate);
    EXPECT_EQ(stateOf(engine).envelope, 0.001);
    EXPECT_NEAR(engine.getMeterGain(), 0.992505, 5e-7);  // about -0.065 dB
}

TEST(Detector, RatioStepChangeActsAtTheNextSample) {
    OptoCompressor engine;
    start(engine);
    for (int n = 0; n < 1000; ++n)
        detectorStep(engine, 3.0, 3.0);
    engine.setRatioStep(6);
    OptoCompressor reference;
    EngineSettings hardest;
    hardest.ratioStep = 6;
    start(reference, hardest);
    for (int n = 0; n < 1000; ++n)
        detectorStep(reference, 3.0, 3.0);
    // Exact equality needs an envelope history independent of the Ratio step, since the first 1000
    // samples ran at steps 3 and 6.
    EXPECT_EQ(detectorStep(engine, 3.0, 3.0), detectorStep(reference, 3.0, 3.0));
}
