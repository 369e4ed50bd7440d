// The rendering loop: a file read block by block, through the plug-in, into
// the output file, the way a DAW drives an effect in an offline bounce.
#pragma once

#include "tools/render/block_observer.h"
#include "tools/host/plugin_instance.h"
#include "tools/render/sound_file.h"

#include <vector>

struct RenderSettings {
    int blockSize = 512;
    bool doublePrecision = false;
    bool showProgress = true;  // only ever on a terminal
};

// Sets sample rate and block size, resumes, processes every frame, suspends.
// Mono files get the 1-in, 1-out arrangement. Every observer sees every
// block. Returns the frames rendered. Throws HostError, also when the
// plug-in gives a sample that is not a finite number.
std::int64_t renderThrough(PluginInstance& plugin, SoundFileReader& input, SoundFileWriter& output,
                           const RenderSettings& settings, const std::vector<BlockObserver*>& observers);
