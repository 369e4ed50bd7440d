// Composes the panel with its controls in chosen states. Rendering the whole
// scene for every film-strip frame and cutting the control out keeps each
// frame 0 identical to the panel under it.
#pragma once

#include <cairo.h>

namespace artwork {

struct SceneState
{
    int knobFrame[4] = {0, 0, 0, 0}; // in the order of kKnobs
    int switchPosition = 0;          // 0 Valve, 1 Clear, 2 Off
    int buttonFrame[9] = {};         // in the order of kButtons
};

class PanelScene
{
public:
    PanelScene();
    ~PanelScene();
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;

    // A new 400 x 309 surface; the caller destroys it.
    cairo_surface_t* render(const SceneState& state) const;

private:
    cairo_surface_t* background; // the static artwork, painted once
};

} // namespace artwork
