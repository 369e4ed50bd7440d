// Input and output level of a render, measured in short windows, for the
// plot: what went in, what came out, and their difference over time.
#pragma once

#include "tools/render/block_observer.h"

#include <cstdint>
#include <vector>

struct LevelPoint {
    double seconds;  // middle of the window
    double inputDb;  // RMS over the window and the channels, dBFS
    double outputDb;
};

class LevelTrace : public BlockObserver {
public:
    static constexpr double kFloorDb = -120.0;

    // Windows of 20 ms, or longer for long files so a plot gets at most
    // about 2000 points.
    LevelTrace(double sampleRate, int channels, std::int64_t expectedFrames);

    // Interleaved frames of `channels` samples each.
    void observe(const double* input, const double* output, std::int64_t frames) override;
    std::vector<LevelPoint> points() const;  // the last, partial window included
    double durationSeconds() const { return static_cast<double>(framesSeen) / sampleRate; }

private:
    void closeWindow();

    double sampleRate;
    int channels;
    std::int64_t windowFrames;
    std::int64_t framesInWindow = 0;
    std::int64_t framesSeen = 0;
    double inputEnergy = 0.0;
    double outputEnergy = 0.0;
    std::vector<LevelPoint> closed;
};
