// Writes a pixel surface as an 8-bit RGB PNG file (alpha dropped).
#pragma once

#include <string>
#include <vector>

#include "pixel_surface.h"

namespace VSTGUI {

std::vector<unsigned char> encodePng(const PixelSurface& surface);
// False when the file cannot be written.
bool writePngFile(const PixelSurface& surface, const std::string& path);

} // namespace VSTGUI
