// The module's bitmap resources by number: the embedded table on Linux, the
// module's BITMAP resources on Windows.
#pragma once

#include <optional>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

// The resource number of a bitmap's picture at one of the editor's sizes:
// the number itself at 100 %, + 20000 at 150 %, + 40000 at 200 %; -1 for
// any other size.
constexpr long scaledResourceId(long resourceId, int percent) {
    switch (percent) {
        case 100: return resourceId;
        case 150: return resourceId + 20000;
        case 200: return resourceId + 40000;
        default: return -1;
    }
}

// nullopt when there is no such resource or it cannot be read.
std::optional<PixelSurface> loadBitmapResource(long resourceId);
// Width and height of a resource from its header alone, without decoding it.
std::optional<CPoint> bitmapResourceSize(long resourceId);

}  // namespace VSTGUI
