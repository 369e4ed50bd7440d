#include "tools/render/gain_reduction_tally.h"

#include "tools/host/meter_reading.h"

#include <algorithm>
#include <cmath>

void GainReductionTally::observe(const double*, const double*, std::int64_t frames) {
    const std::int64_t start = framesBefore;
    framesBefore += frames;
    if (unanswered) {
        return;
    }
    const std::optional<double> gain = readMeterGain(plugin);
    if (!gain) {
        unanswered = true;
        return;
    }
    if (start < settleFrames) {
        return;  // the needle is still swinging in from full scale
    }
    // A gain of zero (or below) would be infinite reduction; the meter's
    // needle stops at its end, and so does this figure.
    const double reductionDb = -20.0 * std::log10(std::clamp(*gain, 1e-6, 1.0));
    largestDb = std::max(largestDb, reductionDb);
    weightedSumDb += reductionDb * static_cast<double>(frames);
    framesSeen += frames;
}

std::optional<GainReduction> GainReductionTally::result() const {
    if (unanswered || framesSeen == 0) {
        return std::nullopt;
    }
    return GainReduction{largestDb, weightedSumDb / static_cast<double>(framesSeen)};
}
