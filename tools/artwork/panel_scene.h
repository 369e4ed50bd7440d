// Composes the panel with its controls in chosen states, at one of the
// editor's sizes. Rendering the whole scene for every film-strip frame and
// cutting the control out keeps each frame 0 identical to the panel under it.
#pragma once

#include "tools/artwork/panel_geometry.h"

#include <cairo.h>

namespace artwork {

struct SceneState {
    int knobFrame[4] = {0, 0, 0, 0};  // in the order of kKnobs
    int switchPosition = 0;           // 0 Valve, 1 Clear, 2 Off
    int buttonFrame[9] = {};          // in the order of kButtons
};

class PanelScene {
public:
    explicit PanelScene(int percent);
    ~PanelScene();
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;

    // A new surface of the panel's size at this size; the caller destroys it.
    cairo_surface_t* render(const SceneState& state) const;

    int percent() const { return size; }

private:
    int size;
    cairo_surface_t* background;  // the static artwork, painted once
};

// A surface of `r`'s window size at `percent`, with a matrix that takes
// panel pixels to its device pixels (r's corner at its origin).
cairo_surface_t* createScaledSurface(const Rect& r, int percent);
cairo_t* createScaledContext(cairo_surface_t* surface, const Rect& r, int percent);

// Limits painting to the window pixels that `r` covers at this size.
void clipToWindowPixels(cairo_t* cr, const Rect& r, int percent);

}  // namespace artwork
