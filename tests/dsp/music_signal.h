#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// A deterministic stereo signal with the traits of a mix: plucked notes with
// harmonics panned apart, a kick and a noisy snare on the beat, and a quiet
// bar every few bars, so that the compressor attacks, holds and releases.
// Rounded to float so that both sample formats receive the same values.
struct MusicSignal {
    std::vector<float> left;
    std::vector<float> right;
};

inline MusicSignal musicSignal(double rate, int frames) {
    const double pi = 3.141592653589793;
    MusicSignal out;
    out.left.resize(static_cast<std::size_t>(frames));
    out.right.resize(static_cast<std::size_t>(frames));

    std::uint32_t seed = 0x2545F491u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    };

    const double beat = 0.5;  // seconds
    const double notes[] = {110.0, 164.81, 220.0, 261.63, 329.63, 392.0, 146.83, 196.0};
    double snareTone = 0.0;
    for (int n = 0; n < frames; ++n) {
        const double t = n / rate;
        const int beatIndex = static_cast<int>(t / beat);
        const double inBeat = t - beatIndex * beat;
        // Every fourth bar of four beats is played softly.
        const double bar = ((beatIndex / 4) % 4 == 3) ? 0.03 : 1.0;

        const double kickPhase = 2.0 * pi * (50.0 * inBeat + 12.0 * (1.0 - std::exp(-inBeat * 30.0)));
        const double kick = 0.6 * std::exp(-inBeat * 9.0) * std::sin(kickPhase);

        // Snare on the off-beat: decaying noise, smoothed a little.
        const double half = inBeat - beat / 2.0;
        snareTone = 0.6 * snareTone + 0.4 * noise();
        const double snare = half >= 0.0 ? 0.35 * std::exp(-half * 25.0) * snareTone : 0.0;

        // Two voices of plucked notes, a new note every half beat.
        double voiceL = 0.0, voiceR = 0.0;
        const int step = static_cast<int>(t / (beat / 2.0));
        const double sinceNote = t - step * (beat / 2.0);
        for (int voice = 0; voice < 2; ++voice) {
            const double f = notes[(step * 3 + voice * 5) % 8] * (voice + 1);
            const double decay = std::exp(-sinceNote * (4.0 + 3.0 * voice));
            double tone = 0.0;
            for (int h = 1; h <= 4; ++h)
                tone += std::sin(2.0 * pi * f * h * t) / h;
            const double pan = voice == 0 ? 0.3 : 0.7;
            voiceL += 0.25 * decay * tone * (1.0 - pan);
            voiceR += 0.25 * decay * tone * pan;
        }

        out.left[static_cast<std::size_t>(n)] = static_cast<float>(bar * (kick + 0.8 * snare + voiceL));
        out.right[static_cast<std::size_t>(n)] = static_cast<float>(bar * (kick + snare + voiceR));
    }
    return out;
}
