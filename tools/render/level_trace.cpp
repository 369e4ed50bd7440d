#include "tools/render/level_trace.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWindowSeconds = 0.02;
constexpr std::int64_t kMostPoints = 2000;

double decibels(double meanSquare) {
    // Silence would reach log10(0), so it gets the floor directly; a mean square of 0.25 gives
    // about -6.02 dB.
    return meanSquare > 0.0 ? std::max(LevelTrace::kFloorDb, 10.0 * std::log10(meanSquare)) : LevelTrace::kFloorDb;
}
}  // namespace

LevelTrace::LevelTrace(double sampleRate, int channels, std::int64_t expectedFrames)
    : sampleRate(sampleRate), channels(std::max(1, channels)) {
    const auto shortWindow = std::max<std::int64_t>(1, std::llround(kWindowSeconds * sampleRate));
    // At 48 kHz the short window is 960 frames; 9,600,000 expected frames make it 4800. An
    // expected count of 0 keeps the short window.
    windowFrames = std::max(shortWindow, expectedFrames / kMostPoints);
}

void LevelTrace::observe(const double* input, const double* output, std::int64_t frames) {
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const std::int64_t at = frame * channels + channel;
            inputEnergy += input[at] * input[at];
            outputEnergy += output[at] * output[at];
        }
        ++framesSeen;
        if (++framesInWindow == windowFrames) {
            closeWindow();
        }
    }
}

void LevelTrace::closeWindow() {
    const double samples = static_cast<double>(framesInWindow * channels);
    // framesSeen already includes this window: after the first 960 frames the middle is frame 480.
    const double middle = static_cast<double>(framesSeen) - 0.5 * static_cast<double>(framesInWindow);
    closed.push_back({middle / sampleRate, decibels(inputEnergy / samples), decibels(outputEnergy / samples)});
    framesInWindow = 0;
    inputEnergy = 0.0;
    outputEnergy = 0.0;
}

std::vector<LevelPoint> LevelTrace::points() const {
    std::vector<LevelPoint> all = closed;
    if (framesInWindow > 0) {
        // Closing a copy leaves the running sums untouched, so observe() can continue afterwards.
        LevelTrace rest = *this;
        rest.closeWindow();
        all.push_back(rest.closed.back());
    }
    return all;
}
