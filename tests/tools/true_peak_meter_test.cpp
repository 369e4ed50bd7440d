// Our true-peak oversampler against libebur128's on signals whose peaks
// fall between the samples, on them, and at every oversampling factor.
#include "tools/render/true_peak_meter.h"

#include <gtest/gtest.h>
#include <ebur128.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct Signal {
    const char* name;
    int channels;
    int sampleRate;
    std::vector<double> samples;  // interleaved
};

Signal sine(const char* name, int channels, int sampleRate, double frequency, double phase, double amplitude) {
    Signal signal{name, channels, sampleRate, {}};
    const int frames = sampleRate / 2;
    const int fade = sampleRate / 100;  // a step from silence would ring: faded in over 10 ms
    for (int i = 0; i < frames; ++i) {
        const double rise = i < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * i / fade) : 1.0;
        const double value = rise * amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate + phase);
        for (int channel = 0; channel < channels; ++channel) {
            signal.samples.push_back(channel == 0 ? value : 0.5 * value);
        }
    }
    return signal;
}

// Noise through four one-pole low-passes at 5 kHz: music-like, with little
// left near the top of the band, where two interpolators may differ and
// neither is wrong.
Signal noise(const char* name, int sampleRate) {
    Signal signal{name, 2, sampleRate, {}};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const double keep = std::exp(-2.0 * std::numbers::pi * 5000.0 / sampleRate);
    double stages[2][4] = {};
    for (int i = 0; i < sampleRate; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            double value = uniform(random);
            for (double& stage : stages[channel]) {
                stage = keep * stage + (1.0 - keep) * value;
                value = stage;
            }
            signal.samples.push_back(value * (channel == 0 ? 3.0 : 1.0));
        }
    }
    return signal;
}

// A decaying burst that starts at full height: the step at its start
// rings between the samples.
Signal burst(const char* name, int sampleRate) {
    Signal signal{name, 1, sampleRate, std::vector<double>(static_cast<std::size_t>(sampleRate / 4), 0.0)};
    for (int i = 0; i < sampleRate / 4; ++i) {
        signal.samples.push_back(0.9 * std::exp(-i * 40.0 / sampleRate) *
                                 std::cos(2.0 * std::numbers::pi * 3000.0 * i / sampleRate));
    }
    return signal;
}

double libraryTruePeakDb(const Signal& signal) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(signal.channels),
                                        static_cast<unsigned long>(signal.sampleRate), EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_double(state, signal.samples.data(), signal.samples.size() / signal.channels);
    double largest = 0.0;
    for (int channel = 0; channel < signal.channels; ++channel) {
        double peak = 0.0;
        ebur128_true_peak(state, static_cast<unsigned>(channel), &peak);
        largest = std::max(largest, peak);
    }
    ebur128_destroy(&state);
    return 20.0 * std::log10(largest);
}

double ourTruePeakDb(const Signal& signal, std::int64_t blockFrames) {
    TruePeakMeter meter(signal.channels, signal.sampleRate);
    const auto frames = static_cast<std::int64_t>(signal.samples.size()) / signal.channels;
    for (std::int64_t start = 0; start < frames; start += blockFrames) {
        meter.add(signal.samples.data() + start * signal.channels, std::min(blockFrames, frames - start));
    }
    return 20.0 * std::log10(meter.peak());
}

TEST(TruePeakMeter, AgreesWithLibebur128WithinFiveHundredthsOfADecibel) {
    const double quarter = std::numbers::pi / 4.0;
    const std::vector<Signal> signals{
        sine("997 Hz", 2, 48000, 997.0, 0.3, 0.5),
        sine("a quarter of the rate, peaks between samples", 2, 48000, 12000.0, quarter, 0.5),
        sine("a quarter of the rate at 44.1 kHz", 1, 44100, 11025.0, quarter, 0.8),
        sine("15 kHz", 2, 48000, 15000.0, 0.1, 0.5),
        sine("near the top of the band", 2, 48000, 19000.0, 1.0, 0.5),
        sine("twice oversampled at 96 kHz", 2, 96000, 24000.0, quarter, 0.5),
        sine("not oversampled at 192 kHz", 1, 192000, 1000.0, 0.0, 0.25),
        sine("a low rate", 1, 22050, 5000.0, quarter, 0.5),
        noise("noise", 48000),
        burst("a burst from silence", 44100),
    };
    for (const Signal& signal : signals) {
        SCOPED_TRACE(signal.name);
        const double expected = libraryTruePeakDb(signal);
        EXPECT_NEAR(ourTruePeakDb(signal, 512), expected, 0.05);
        // The same up to float rounding, which the vector and scalar paths do in their own order.
        EXPECT_NEAR(ourTruePeakDb(signal, 1), ourTruePeakDb(signal, 100000), 1e-4) << "blocks must not matter";
    }
}

TEST(TruePeakMeter, APeakBetweenSamplesIsFoundAboveTheSamplePeak) {
    // A sine at a quarter of the rate, 45 degrees off: every sample lies
    // 3 dB below the crest.
    const Signal signal = sine("", 1, 48000, 12000.0, std::numbers::pi / 4.0, 1.0);
    EXPECT_NEAR(ourTruePeakDb(signal, 512), 0.0, 0.05);
    EXPECT_NEAR(20.0 * std::log10(std::fabs(signal.samples[1000])), -3.01, 0.01);
}

TEST(TruePeakMeter, SilenceHasNoPeakAndTheLastSampleCounts) {
    TruePeakMeter silent(2, 48000);
    const std::vector<double> zeros(2048, 0.0);
    silent.add(zeros.data(), 1024);
    EXPECT_EQ(silent.peak(), 0.0);
    TruePeakMeter last(1, 48000);
    std::vector<double> click(1024, 0.0);
    click.back() = -0.75;
    last.add(click.data(), 1024);
    EXPECT_NEAR(last.peak(), 0.75, 1e-6);
}

}  // namespace
