// Loudness after EBU R 128 through libebur128: integrated loudness, loudness
// range and true peak of one signal. A mono file counts as heard on both
// loudspeakers (dual mono), as a mono file in a stereo mix is.
#pragma once

#include <cstdint>

#include <ebur128.h>

struct LoudnessFigures {
    // Minus infinity where the signal is too quiet to measure (silence).
    double integratedLufs;
    double rangeLu;
    double truePeakDbtp;
};

class LoudnessMeter {
public:
    // Throws HostError when libebur128 cannot measure this channel count or rate.
    LoudnessMeter(int channels, int sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void add(const double* interleaved, std::int64_t frames);
    LoudnessFigures figures() const;

private:
    int channels;
    ebur128_state* state = nullptr;
};

#include "tools/render/block_observer.h"

// The loudness of what went into the plug-in and of what came out.
class InputOutputLoudness : public BlockObserver {
public:
    InputOutputLoudness(int channels, int sampleRate) : input(channels, sampleRate), output(channels, sampleRate) {}

    void observe(const double* in, const double* out, std::int64_t frames) override {
        input.add(in, frames);
        output.add(out, frames);
    }
    LoudnessFigures inputFigures() const { return input.figures(); }
    LoudnessFigures outputFigures() const { return output.figures(); }

private:
    LoudnessMeter input;
    LoudnessMeter output;
};
