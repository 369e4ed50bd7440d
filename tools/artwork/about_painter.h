// The about screen (400 x 276): title, credits and the VST credit on a dark
// plate. The version text is drawn by the editor at run time into the gap
// left beside the title.
#pragma once

#include <cairo.h>

namespace artwork {

void paintAboutScreen(cairo_t* cr);

}  // namespace artwork
