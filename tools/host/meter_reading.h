// The gain the plug-in's needle meter shows, read the way our own editor
// would: KRV Quorval answers effVendorSpecific with index 'KRQV' and value 3
// by writing its smoothed gain (1.0 meaning no reduction) into the double
// that ptr points to, and returning 1. Other plug-ins are never asked.
#pragma once

#include "plugin_instance.h"

#include <optional>

// Nothing when the plug-in does not answer, or answers with no finite gain.
std::optional<double> readMeterGain(PluginInstance& plugin);
