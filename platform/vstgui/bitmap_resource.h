// The module's bitmap resources by number: the embedded table on Linux, the
// module's BITMAP resources on Windows.
#pragma once

#include <optional>

#include "pixel_surface.h"

namespace VSTGUI {

// nullopt when there is no such resource or it cannot be read.
std::optional<PixelSurface> loadBitmapResource(long resourceId);
// Width and height of a resource from its header alone, without decoding it.
std::optional<CPoint> bitmapResourceSize(long resourceId);

} // namespace VSTGUI
