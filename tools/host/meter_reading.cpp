#include "tools/host/meter_reading.h"

#include "tools/host/quorval_requests.h"

#include <cmath>

std::optional<double> readMeterGain(PluginInstance& plugin) {
    if (!hasQuorvalRequests(plugin)) {
        return std::nullopt;
    }
    double gain = 0.0;
    // A NaN or infinite gain counts as no answer, even with a return value of 1.
    if (plugin.dispatch(effVendorSpecific, kQuorvalId, kReadMeterGain, &gain, 0.0f) != 1 || !std::isfinite(gain)) {
        return std::nullopt;
    }
    return gain;
}
