// Unpacks the editor's bitmaps from the form they are stored in inside the
// module (resources/packed_bitmap_format.h) into pixel surfaces, exactly the
// pixels of the 24-bit pictures they were packed from.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

struct PackedBitmapInfo {
    CPoint size;
    long baseId = 0;  // the resource whose pixels unpacking needs, 0 for none
};

// From the header alone; nullopt when the header is damaged.
std::optional<PackedBitmapInfo> packedBitmapInfo(const unsigned char* data, std::size_t size);

// `base` is the picture of info.baseId (ignored when there is none). nullopt
// for a damaged header or stream, a missing or too small base, or a stream
// that holds more or fewer rows than the header gives.
std::optional<PixelSurface> unpackBitmap(const unsigned char* data, std::size_t size, const PixelSurface* base);

}  // namespace VSTGUI
