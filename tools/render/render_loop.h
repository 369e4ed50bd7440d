// The rendering loop: a file read block by block, through the plug-in, into
// the output file, the way a DAW drives an effect in an offline bounce.
#pragma once

#include "level_trace.h"
#include "plugin_instance.h"
#include "sound_file.h"

struct RenderSettings {
    int blockSize = 512;
    bool doublePrecision = false;
    bool showProgress = true;  // only ever on a terminal
};

// Sets sample rate and block size, resumes, processes every frame, suspends.
// Mono files get the 1-in, 1-out arrangement. Throws HostError, also when the
// plug-in gives a sample that is not a finite number.
void renderThrough(PluginInstance& plugin, SoundFileReader& input, SoundFileWriter& output,
                   const RenderSettings& settings, LevelTrace* trace);
