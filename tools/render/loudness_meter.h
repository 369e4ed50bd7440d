// Loudness after EBU R 128: integrated loudness and loudness range through
// libebur128, the true peak through our own oversampler (true_peak_meter.h),
// of one signal. A mono file counts as heard on both loudspeakers (dual
// mono), as a mono file in a stereo mix is.
#pragma once

#include "tools/render/block_observer.h"
#include "tools/render/true_peak_meter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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
    LoudnessFigures figures();  // after the last add

private:
    int channels;
    ebur128_state* state = nullptr;
    TruePeakMeter truePeak;
};

// A meter on a thread of its own, fed through a bounded queue of chunks, so
// measuring costs the render little more than a copy, and memory stays the
// same however long the file.
class MeterThread {
public:
    MeterThread(int channels, int sampleRate);
    ~MeterThread();
    MeterThread(const MeterThread&) = delete;
    MeterThread& operator=(const MeterThread&) = delete;

    void add(const double* interleaved, std::int64_t frames);  // waits while the queue is full
    LoudnessFigures figures();                                 // waits for the meter to finish

private:
    void measure();
    void pushCurrent();

    int channels;
    LoudnessMeter meter;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<double>> spare;  // chunks free to fill
    std::deque<std::vector<double>> queued;  // chunks filled, oldest first
    std::vector<double> current;             // the chunk being filled
    bool ending = false;
    std::thread worker;
};

// The loudness of what went into the plug-in and of what came out.
class InputOutputLoudness : public BlockObserver {
public:
    InputOutputLoudness(int channels, int sampleRate) : input(channels, sampleRate), output(channels, sampleRate) {}

    void observe(const double* in, const double* out, std::int64_t frames) override {
        input.add(in, frames);
        output.add(out, frames);
    }
    LoudnessFigures inputFigures() { return input.figures(); }
    LoudnessFigures outputFigures() { return output.figures(); }

private:
    MeterThread input;
    MeterThread output;
};
