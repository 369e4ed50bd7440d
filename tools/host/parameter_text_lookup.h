// Turns what a user types for a parameter into the normalised value the
// plug-in takes, asking the plug-in itself for its display texts, so the
// tool knows no parameter table of its own.
#pragma once

#include "plugin_instance.h"

#include <string>
#include <string_view>
#include <vector>

// Index of the parameter whose name matches (blanks and case ignored).
// Throws HostError naming the parameters there are.
int findParameterByName(PluginInstance& plugin, std::string_view name);

// `text` is either a display text exactly as the plug-in shows it ("4:1",
// "6.00", "Valve"; case ignored) or, when it is none of them, a normalised
// number in [0, 1]. A display text matched over a range of values gives the
// middle of that range, or its end when the range reaches 0 or 1. Throws
// HostError for a text that is neither, or a number outside [0, 1]. The
// parameter's value is left as it was.
float parameterValueFromText(PluginInstance& plugin, int index, std::string_view text);

// The distinct display texts the parameter shows from 0 to 1, in order.
std::vector<std::string> parameterDisplayTexts(PluginInstance& plugin, int index);
