// The decoded pixels of the module's bitmap resources, shared by every
// bitmap of the process that shows the same resource: decoded when the first
// one asks, freed when the last one lets go. So an instance whose editor is
// closed holds no pictures, and several open editors hold them once.
#pragma once

#include <memory>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

// Null when there is no such resource or it cannot be read.
std::shared_ptr<const PixelSurface> sharedResourcePixels(long resourceId);

}  // namespace VSTGUI
