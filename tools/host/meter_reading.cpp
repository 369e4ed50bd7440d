#include "meter_reading.h"

#include <cmath>

namespace {
constexpr VstInt32 kQuorvalId = fourCharId('K', 'R', 'Q', 'V');
constexpr VstIntPtr kReadMeterGain = 3;
}  // namespace

std::optional<double> readMeterGain(PluginInstance& plugin) {
    if (plugin.uniqueId() != kQuorvalId) {
        return std::nullopt;
    }
    double gain = 0.0;
    if (plugin.dispatch(effVendorSpecific, kQuorvalId, kReadMeterGain, &gain, 0.0f) != 1 || !std::isfinite(gain)) {
        return std::nullopt;
    }
    return gain;
}
