// Reads Windows bitmaps (whole .bmp files, or the packed DIB that a module's
// BITMAP resource holds) into a pixel surface. Uncompressed 24- and 32-bit
// pictures, and 8/4/1-bit palette pictures, bottom-up or top-down.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

// nullopt for anything truncated, compressed or otherwise unreadable.
std::optional<PixelSurface> decodeBmpFile(const unsigned char* data, std::size_t size);
std::optional<PixelSurface> decodePackedDib(const unsigned char* data, std::size_t size);
// Width and height from the header of a packed DIB (bottom-up or top-down).
std::optional<CPoint> packedDibSize(const unsigned char* data, std::size_t size);

}  // namespace VSTGUI
