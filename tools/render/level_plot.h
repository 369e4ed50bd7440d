// The picture of what the compressor did: input and output level over
// time, and below it the gain between them, drawn with cairo into a PNG.
#pragma once

#include "tools/render/level_trace.h"

#include <filesystem>
#include <string>
#include <vector>

struct PlotCaption {
    std::string title;     // e.g. the input file and the program
    std::string subtitle;  // e.g. the parameter settings
};

// Written through a temporary file like the audio. Throws HostError.
void writeLevelPlot(const std::vector<LevelPoint>& points, double durationSeconds, const PlotCaption& caption,
                    const std::filesystem::path& pngFile);
