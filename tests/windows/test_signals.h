// The signals both builds render, made without any library function so that
// the Linux and the Windows program feed the plug-in the very same samples,
// and the settings they are rendered with.
#pragma once

#include "platform/vst/aeffect.h"

#include <string>
#include <vector>

namespace host {

struct RenderCase {
    const char* what;
    float sampleRate;
    float parameters[5];  // Process, Ratio, Time, Compression, Output
};

const std::vector<RenderCase>& renderCases();

// Stereo test signal of the given length: a tone in loud and quiet bursts on
// the left, noise with steps on the right.
void makeSignal(std::vector<double>& left, std::vector<double>& right, std::size_t frames);

// Renders every case through a new effect, 64-bit or 32-bit, in blocks of
// varying length, and appends the outputs (left, right, case after case).
void renderAll(AEffect* (*create)(void*), void* context, bool doublePrecision, std::vector<double>& out);

bool writeDoubles(const std::string& path, const std::vector<double>& values);
bool readDoubles(const std::string& path, std::vector<double>& values);

}  // namespace host
