// Writes a pixel surface as an 8-bit RGB PNG file (alpha dropped).
#pragma once

#include <string>
#include <vector>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

class CFrame;

std::vector<unsigned char> encodePng(const PixelSurface& surface);
// False when the file cannot be written.
bool writePngFile(const PixelSurface& surface, const std::string& path);
// Brings any frame up to date (its idle redraw) and writes its back buffer.
bool writeFrameSnapshot(CFrame& frame, const std::string& path);

}  // namespace VSTGUI
