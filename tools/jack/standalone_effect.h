// The compressor linked into quorval-jack: the same effect object the
// plug-in module creates, driven through the same VST 2.4 host library as
// quorval-render, so that programs and parameter texts are found exactly as
// the renderer finds them.
#pragma once

#include "tools/host/plugin_instance.h"
#include "tools/jack/standalone_options.h"
#include "tools/jack/standalone_state.h"

#include <memory>
#include <string>
#include <vector>

class CPresetSystemEffect;

class StandaloneEffect {
public:
    StandaloneEffect();

    PluginInstance& instance() { return plugin; }

    // --program, --param and --value, in that order; throws HostError for an
    // unknown program, parameter or value. Notes for numbers moved to a
    // display step are added to `notes`.
    void applyCommandLine(const StandaloneOptions& options, std::vector<std::string>& notes);

    StandaloneState captureState();
    void restoreState(const StandaloneState& state);

    // The programs and the parameters with their display texts, for --list.
    std::string describe();

private:
    PluginInstance plugin;
    CPresetSystemEffect* programs = nullptr;
};
