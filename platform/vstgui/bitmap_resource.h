// The module's bitmap resources by number, unpacked from the table linked
// into the module (the same on Linux and Windows).
#pragma once

#include <functional>
#include <memory>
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

// The pixels of another resource that a picture is unpacked against (the
// panel, for the controls drawn over it); null when it cannot be had.
using BaseResourcePixels = std::function<std::shared_ptr<const PixelSurface>(long resourceId)>;

// nullopt when there is no such resource or it cannot be read. A picture
// unpacked against another resource asks `basePixels` for it, or, without
// one, unpacks that resource itself; a base must not need a base of its own.
std::optional<PixelSurface> loadBitmapResource(long resourceId, const BaseResourcePixels& basePixels = {});
// Width and height of a resource from its header alone, without decoding it.
std::optional<CPoint> bitmapResourceSize(long resourceId);

}  // namespace VSTGUI
