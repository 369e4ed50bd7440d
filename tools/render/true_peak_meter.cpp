#include "tools/render/true_peak_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr int kTapsPerPhase = 12;
constexpr double kKaiserBeta = 5.0;
constexpr std::size_t kChunk = 4096;  // samples deinterleaved at a time

// The largest magnitude of `count` samples interpolated at every phase:
// `samples` holds kTapsPerPhase - 1 earlier samples before them. Written as
// loops over consecutive samples so they vectorise; on x86-64 a copy for
// processors with AVX2 and FMA is chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
float largestInterpolated(const float* samples, std::size_t count, const float* taps, int phases) {
    // Eight outputs at a time, their sums held in one vector across the
    // taps (the compiler's vector type, so the loop is the same at any
    // optimisation level).
    typedef float Lanes __attribute__((vector_size(32)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    Lanes largestLanes = {};
    float largest = 0.0f;
    const std::size_t whole = count / kLanes * kLanes;
    for (int phase = 0; phase < phases; ++phase) {
        const float* phaseTaps = taps + phase * kTapsPerPhase;
        for (std::size_t start = 0; start < whole; start += kLanes) {
            Lanes sum = {};
            for (int k = 0; k < kTapsPerPhase; ++k) {
                Lanes window;
                std::memcpy(&window, samples + start + static_cast<std::size_t>(k), sizeof window);
                sum += phaseTaps[k] * window;
            }
            const Lanes magnitude = sum < 0.0f ? -sum : sum;
            largestLanes = magnitude > largestLanes ? magnitude : largestLanes;
        }
        for (std::size_t i = whole; i < count; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < kTapsPerPhase; ++k) {
                sum += phaseTaps[k] * samples[i + static_cast<std::size_t>(k)];
            }
            largest = std::max(largest, std::fabs(sum));
        }
    }
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        largest = std::max(largest, largestLanes[lane]);
    }
    return largest;
}

int oversamplingFor(int sampleRate) { return sampleRate < 96000 ? 4 : sampleRate < 192000 ? 2 : 1; }

// The modified Bessel function of the first kind, order 0, by its series.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= x * x / (4.0 * k * k);
        sum += term;
    }
    return sum;
}

// Phase p gives the signal p / factor of a sample after the middle tap:
// sinc under a Kaiser window over the taps, each phase scaled to pass a
// constant unchanged. Phase 0 is the sample itself.
std::vector<float> interpolatorTaps(int factor) {
    std::vector<float> taps(static_cast<std::size_t>(factor * kTapsPerPhase));
    constexpr int kMiddle = kTapsPerPhase / 2 - 1;
    constexpr double kHalfSpan = kTapsPerPhase / 2.0;
    for (int phase = 0; phase < factor; ++phase) {
        double total = 0.0;
        std::vector<double> values(kTapsPerPhase);
        for (int k = 0; k < kTapsPerPhase; ++k) {
            const double t = static_cast<double>(k - kMiddle) - static_cast<double>(phase) / factor;
            const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double r = t / kHalfSpan;
            const double window =
                std::abs(r) >= 1.0 ? 0.0 : besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / besselI0(kKaiserBeta);
            values[static_cast<std::size_t>(k)] = sinc * window;
            total += values[static_cast<std::size_t>(k)];
        }
        for (int k = 0; k < kTapsPerPhase; ++k) {
            taps[static_cast<std::size_t>(phase * kTapsPerPhase + k)] =
                static_cast<float>(values[static_cast<std::size_t>(k)] / total);
        }
    }
    return taps;
}
}  // namespace

TruePeakMeter::TruePeakMeter(int channels, int sampleRate)
    : channels(channels), factor(oversamplingFor(sampleRate)), taps(interpolatorTaps(factor)),
      history(static_cast<std::size_t>(channels), std::vector<float>(kTapsPerPhase - 1 + kChunk, 0.0f)),
      largest(static_cast<std::size_t>(channels), 0.0f) {}

void TruePeakMeter::run(int channel, std::size_t count) {
    std::vector<float>& buffer = history[static_cast<std::size_t>(channel)];
    float& peak = largest[static_cast<std::size_t>(channel)];
    peak = std::max(peak, largestInterpolated(buffer.data(), count, taps.data(), factor));
    // The last samples become the next run's earlier ones.
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(count),
              buffer.begin() + static_cast<std::ptrdiff_t>(count + kTapsPerPhase - 1), buffer.begin());
}

void TruePeakMeter::add(const double* interleaved, std::int64_t frames) {
    for (std::int64_t start = 0; start < frames; start += static_cast<std::int64_t>(kChunk)) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, frames - start));
        for (int channel = 0; channel < channels; ++channel) {
            float* fresh = history[static_cast<std::size_t>(channel)].data() + (kTapsPerPhase - 1);
            const double* source = interleaved + start * channels + channel;
            double samplePeak = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                const double sample = source[i * static_cast<std::size_t>(channels)];
                samplePeak = std::max(samplePeak, std::fabs(sample));
                fresh[i] = static_cast<float>(sample);
            }
            float& peak = largest[static_cast<std::size_t>(channel)];
            peak = std::max(peak, static_cast<float>(samplePeak));
            run(channel, count);
        }
    }
}

double TruePeakMeter::peak() const { return *std::max_element(largest.begin(), largest.end()); }
