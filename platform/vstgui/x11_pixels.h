// Copies pixels of the pixel core to an X11 window, in the window's visual.
#pragma once

#include <X11/Xlib.h>

#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

// Copies `area` of `source` (clipped to it) to the same place of `window`.
void putPixels(Display* display, Window window, GC gc, Visual* visual, int depth, const PixelSurface& source,
               const CRect& area);

}  // namespace VSTGUI
