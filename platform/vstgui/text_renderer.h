// Text into the pixel core: FreeType with fontconfig (Arial, or a face with
// Arial's metrics such as Liberation Sans) on Linux and headless, GDI on
// Windows. Without any usable face text is simply not drawn.
#pragma once

#include "platform/vstgui/cfont.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

struct TextMetrics {
    CCoord ascent = 0;
    CCoord descent = 0;
};

// Draws one line into `rect` (surface pixels), clipped to rect and clip.
// Vertically centred; kLeftText / kRightText keep one pixel from the edge.
void renderText(PixelSurface& surface, const CRect& rect, const CRect& clip, const char* text, long fontSize,
                long fontStyle, CColor color, CHoriTxtAlign align);
CCoord measureText(const char* text, long fontSize, long fontStyle);
TextMetrics fontMetrics(long fontSize, long fontStyle);
// False when no face could be loaded (text then draws nothing).
bool textAvailable();

}  // namespace VSTGUI
