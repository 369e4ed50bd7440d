// The true peak of a signal: its largest magnitude between the samples as
// well as on them, found by oversampling (four times below 96 kHz, twice
// below 192 kHz, none above, so the oversampled rate reaches 192 kHz) with
// a Kaiser-windowed sinc interpolator of twelve taps per phase.
#pragma once

#include <cstdint>
#include <vector>

class TruePeakMeter {
public:
    TruePeakMeter(int channels, int sampleRate);

    void add(const double* interleaved, std::int64_t frames);
    // Linear. Before the first sample lies silence; after the last, nothing
    // is interpolated (a file that stops short would ring only in a player
    // that adds silence), though the last samples themselves count.
    double peak() const;

    int oversampling() const { return factor; }

private:
    void run(int channel, std::size_t count);

    int channels;
    int factor;
    std::vector<float> taps;  // factor phases of kTapsPerPhase each
    // Per channel: the taps' worth of earlier samples, then the new ones.
    std::vector<std::vector<float>> history;
    std::vector<float> largest;
};
