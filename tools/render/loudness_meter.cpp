#include "tools/render/loudness_meter.h"

#include "tools/host/host_error.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

LoudnessMeter::LoudnessMeter(int channels, int sampleRate) : channels(channels) {
    state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                         EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr) {
        throw HostError("cannot measure the loudness of " + std::to_string(channels) + " channel(s) at " +
                        std::to_string(sampleRate) + " Hz");
    }
    if (channels == 1) {
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    }
}

LoudnessMeter::~LoudnessMeter() { ebur128_destroy(&state); }

void LoudnessMeter::add(const double* interleaved, std::int64_t frames) {
    ebur128_add_frames_double(state, interleaved, static_cast<std::size_t>(frames));
}

LoudnessFigures LoudnessMeter::figures() const {
    constexpr double kSilence = -std::numeric_limits<double>::infinity();
    LoudnessFigures figures{kSilence, 0.0, kSilence};
    double value = 0.0;
    if (ebur128_loudness_global(state, &value) == EBUR128_SUCCESS && std::isfinite(value)) {
        figures.integratedLufs = value;
    }
    if (ebur128_loudness_range(state, &value) == EBUR128_SUCCESS && std::isfinite(value)) {
        figures.rangeLu = value;
    }
    double peak = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        if (ebur128_true_peak(state, static_cast<unsigned>(channel), &value) == EBUR128_SUCCESS) {
            peak = std::max(peak, value);
        }
    }
    if (peak > 0.0) {
        figures.truePeakDbtp = 20.0 * std::log10(peak);
    }
    return figures;
}
