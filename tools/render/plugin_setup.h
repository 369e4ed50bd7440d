// A loaded plug-in brought to the program and parameter values of the
// command line: found once on one instance (with a note for a number moved
// to its display step) and given to every other instance as they are.
#pragma once

#include "tools/host/plugin_instance.h"
#include "tools/render/render_options.h"

#include <optional>
#include <utility>
#include <vector>

struct PluginSetup {
    std::optional<int> program;
    std::vector<std::pair<int, float>> values;  // parameter index, normalised value

    void applyTo(PluginInstance& plugin) const;
};

// Throws HostError for an unknown program, parameter or value.
PluginSetup setUpPlugin(PluginInstance& plugin, const RenderOptions& options);

// The parameters that have a name (the spare ones have none).
std::vector<int> namedParameters(PluginInstance& plugin);
