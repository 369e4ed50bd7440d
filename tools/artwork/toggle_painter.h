// The Process toggle: a chrome bat lever in a hex nut, leaning to Valve (0),
// standing up at Clear (1) or leaning to Off (2).
#pragma once

#include <cairo.h>

namespace artwork {

void paintToggle(cairo_t* cr, double cx, double cy, int position);

// Captions and position marks printed around the toggle.
void paintToggleLegend(cairo_t* cr, double cx, double cy);

}  // namespace artwork
