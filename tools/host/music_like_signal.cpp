#include "tools/host/music_like_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

namespace {
constexpr double kBeatsPerSecond = 2.0;  // 120 beats per minute
constexpr double kPeak = 0.7;            // about -3 dBFS

// Small and fast; the same sequence everywhere.
class NoiseSource {
public:
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state = 0x9E3779B9u;
};

// Bass notes per beat, in Hz: a two-bar riff in E.
constexpr double kBassNotes[] = {41.20, 41.20, 49.00, 55.00, 41.20, 61.74, 55.00, 49.00};
}  // namespace

StereoSignal makeMusicLikeSignal(double sampleRate, double seconds) {
    StereoSignal signal;
    signal.sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(std::max(0.0, seconds * sampleRate));
    signal.left.assign(frames, 0.0);
    signal.right.assign(frames, 0.0);

    NoiseSource noise;
    const double twoPi = 2.0 * std::numbers::pi;
    double kickPhase = 0.0;
    double bassPhase = 0.0;
    double bassFiltered = 0.0;
    double hatHistory = 0.0;
    const double bassSmoothing = 1.0 - std::exp(-twoPi * 400.0 / sampleRate);

    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double beats = t * kBeatsPerSecond;
        const auto beat = static_cast<long>(beats);
        const double sinceBeat = (beats - static_cast<double>(beat)) / kBeatsPerSecond;
        const double sinceEighth = std::fmod(beats * 2.0, 1.0) / (2.0 * kBeatsPerSecond);
        const double white = noise.next();

        // Kick on beats 1 and 3: a falling sine with a fast decay.
        double kick = 0.0;
        if (beat % 2 == 0) {
            const double frequency = 50.0 + 110.0 * std::exp(-sinceBeat * 30.0);
            kickPhase += twoPi * frequency / sampleRate;
            kick = std::sin(kickPhase) * std::exp(-sinceBeat * 9.0);
        } else {
            kickPhase = 0.0;
        }

        // Snare on beats 2 and 4: a tone and a noise burst.
        double snare = 0.0;
        if (beat % 2 == 1) {
            snare = (0.5 * std::sin(twoPi * 190.0 * sinceBeat) + 0.7 * white) * std::exp(-sinceBeat * 18.0);
        }

        // Hi-hat on every eighth: differentiated noise, very short.
        const double hat = (white - hatHistory) * 0.25 * std::exp(-sinceEighth * 60.0);
        hatHistory = white;

        // Bass: a bright wave through a one-pole low-pass, re-struck per beat.
        const double bassFrequency = kBassNotes[static_cast<std::size_t>(beat) % std::size(kBassNotes)];
        bassPhase = std::fmod(bassPhase + bassFrequency / sampleRate, 1.0);
        const double raw = 2.0 * bassPhase - 1.0;
        bassFiltered += bassSmoothing * (raw - bassFiltered);
        const double bass = 0.45 * bassFiltered * (0.6 + 0.4 * std::exp(-sinceBeat * 4.0));

        // Quiet first half, loud second half: the compressor has work that changes.
        const double section = t < seconds * 0.5 ? 0.3 : 1.0;
        const double floor = 0.0005 * white;
        signal.left[i] = section * (kick + 0.8 * snare + 0.7 * hat + bass) + floor;
        signal.right[i] = section * (kick + 0.8 * snare + 1.0 * hat + 0.9 * bass) - floor;
    }

    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(signal.left[i]), std::fabs(signal.right[i])});
    }
    if (peak > 0.0) {
        const double scale = kPeak / peak;
        for (std::size_t i = 0; i < frames; ++i) {
            signal.left[i] *= scale;
            signal.right[i] *= scale;
        }
    }
    return signal;
}
