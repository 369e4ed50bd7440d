#pragma once

#include <cmath>
#include <vector>

#include "dsp/engine/opto_compressor.h"

// Engine values of a typical test run; start() brings an engine into the
// state a host leaves it in before its first block.
struct EngineSettings {
    int processMode = OptoCompressor::kModeClear;
    int ratioStep = 3;
    double timeConstant = 0.05;
    double drive = std::pow(1024.0, 25.0 / 40.0) * 0.125;  // Compression 5.00, about 9.51
    double outputGain = 1.0;
    double sampleRate = 44100.0;
};

inline void start(OptoCompressor& engine, const EngineSettings& settings = {}) {
    engine.setProcessMode(settings.processMode);
    engine.setRatioStep(settings.ratioStep);
    engine.setTimeConstant(settings.timeConstant);
    engine.setDrive(settings.drive);
    engine.setOutputGain(settings.outputGain);
    engine.suspend();
    engine.resume(settings.sampleRate);
}

// amplitude * sin(2 pi f n / rate) for n = first .. first + frames - 1.
template <typename Sample = double>
std::vector<Sample> sine(double amplitude, double frequency, int frames, int first = 0, double rate = 44100.0) {
    const double pi = 3.141592653589793;
    std::vector<Sample> samples(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n)
        samples[static_cast<std::size_t>(n)] =
            static_cast<Sample>(amplitude * std::sin(2.0 * pi * frequency * (first + n) / rate));
    return samples;
}

inline bool historyIsEmpty(const CBiquad& section) {
    return section.x1 == 0.0 && section.x2 == 0.0 && section.y1 == 0.0 && section.y2 == 0.0;
}
