// Everything on the editor panel that never moves: the textured plate, the
// handles, the title, the meter window with its face, the printed scales and
// captions, and the preset strip. Controls are painted on top of this.
#pragma once

#include <cairo.h>

namespace artwork {

void paintPanelBackground(cairo_t* cr);

}  // namespace artwork
