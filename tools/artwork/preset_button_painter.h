// The small arrow buttons and the rocker of the preset strip. Each function
// paints one frame of the strip into the button's rectangle.
#pragma once

#include "tools/artwork/panel_geometry.h"

#include <cairo.h>

namespace artwork {

// Load and recall buttons are green, save and store buttons red. Frame 0 plain,
// 1 with a light outline, 2 and 3 lighter.
void paintArrowButton(cairo_t* cr, const Rect& r, ButtonLook look, int frame);

// Left and right arrows side by side; 1 and 2 outline the left or the right
// arrow, 3 and 4 brighten it.
void paintRocker(cairo_t* cr, const Rect& r, int frame);

// The menu symbol beside the name box.
void paintMenuSymbol(cairo_t* cr, const Rect& r);

}  // namespace artwork
