// The gain the plug-in's needle meter shows, asked for with our vendor
// request: effVendorSpecific with index 'KRQV' and value 3, answered by
// writing the smoothed gain (1.0 meaning no reduction) into the double that
// ptr points to and returning 1. Only plug-ins with our identifier are
// asked; one that does not answer has no meter to read.
#pragma once

#include "tools/host/plugin_instance.h"

#include <optional>

// Nothing when the plug-in does not answer, or answers with no finite gain.
std::optional<double> readMeterGain(PluginInstance& plugin);
