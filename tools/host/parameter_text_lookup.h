// Turns what a user types for a parameter into the normalised value the
// plug-in takes, asking the plug-in itself for its display texts; the
// parameter table only tells how finely to scan for them.
#pragma once

#include "tools/host/plugin_instance.h"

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

// What the renderer's --param takes: a display text exactly as the plug-in
// shows it, or, for a parameter whose display texts are all numbers, any
// number within their range ("1" and "1.00" both mean the step shown as
// "1.00"; a number between two steps takes the nearer, the lower on a tie).
struct DisplayChoice {
    float value;        // the normalised value that shows `shown`
    std::string shown;  // the display text it shows
    bool snapped;       // the typed number lay between display steps
};
// Throws HostError for a text that is none of the display texts, or a
// number outside the displayed range (the message gives the range).
DisplayChoice parameterValueFromDisplay(PluginInstance& plugin, int index, std::string_view text);

// What --value takes: a normalised number from 0 to 1. Throws HostError
// for anything else, giving the range.
float parameterValueFromNormalised(PluginInstance& plugin, int index, std::string_view text);

// The distinct display texts the parameter shows from 0 to 1, in order.
std::vector<std::string> parameterDisplayTexts(PluginInstance& plugin, int index);
