// One file through the plug-in: the input opened and checked with the
// format its output gets (before any output exists), then rendered into a
// temporary file renamed over the target, or into standard output, with
// loudness, gain reduction and clipping measured on the way.
#pragma once

#include "tools/host/plugin_instance.h"
#include "tools/render/render_options.h"
#include "tools/render/render_report.h"
#include "tools/render/sound_file.h"

#include <memory>
#include <string>

struct CheckedInput {
    std::unique_ptr<SoundFileReader> reader;
    int outputFormat = 0;
    bool downgradeWhenShort = false;  // RF64 that ends as plain WAV when short
};

// Throws HostError: unreadable input, not mono or stereo, no frames, the
// output (or the plot) being the input, an output format it cannot get.
CheckedInput checkInput(const std::string& inputPath, const std::string& outputPath, const RenderOptions& options);

// Throws HostError; the target is then left as it was.
FileReport renderFile(PluginInstance& plugin, CheckedInput& checked, const std::string& inputPath,
                      const std::string& outputPath, const RenderOptions& options, bool showProgress);
