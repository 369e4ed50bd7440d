// A deterministic stereo test signal that behaves like music for a
// compressor: kick, snare and hi-hat at 120 beats per minute over a bass
// line, with a quiet first half and a loud second half so the gain
// reduction changes, and a low noise floor. Same numbers on every run.
#pragma once

#include <vector>

struct StereoSignal {
    double sampleRate = 44100.0;
    std::vector<double> left;
    std::vector<double> right;

    std::size_t frames() const { return left.size(); }
};

// Peaks at about -3 dBFS.
StereoSignal makeMusicLikeSignal(double sampleRate, double seconds);
