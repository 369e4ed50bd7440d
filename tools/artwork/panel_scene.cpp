#include "tools/artwork/panel_scene.h"

#include "tools/artwork/knob_painter.h"
#include "tools/artwork/panel_painter.h"
#include "tools/artwork/preset_button_painter.h"
#include "tools/artwork/toggle_painter.h"

namespace artwork {

cairo_surface_t* createScaledSurface(const Rect& r, int percent) {
    const Rect w = toWindow(r, percent);
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w.width(), w.height());
}

// The translation is set before the scale and so counts in device pixels: a panel point p lands at
// p * percent / 100 minus the window corner. The caller destroys the context as well as the
// surface.
cairo_t* createScaledContext(cairo_surface_t* surface, const Rect& r, int percent) {
    cairo_t* cr = cairo_create(surface);
    const Rect w = toWindow(r, percent);
    cairo_translate(cr, -w.left, -w.top);
    cairo_scale(cr, percent / 100.0, percent / 100.0);
    return cr;
}

void clipToWindowPixels(cairo_t* cr, const Rect& r, int percent) {
    const Rect w = toWindow(r, percent);
    const double s = percent / 100.0;
    // Dividing by the scale cancels the context's matrix: at 150 percent a window edge at 31
    // becomes 20.67 and is scaled back to 31. A clip can only shrink, so callers wrap this in save
    // and restore.
    cairo_rectangle(cr, w.left / s, w.top / s, w.width() / s, w.height() / s);
    cairo_clip(cr);
}

PanelScene::PanelScene(int percent) : size(percent), background(createScaledSurface(kPanel, percent)) {
    cairo_t* cr = createScaledContext(background, kPanel, percent);
    paintPanelBackground(cr);
    cairo_destroy(cr);
}

PanelScene::~PanelScene() { cairo_surface_destroy(background); }

cairo_surface_t* PanelScene::render(const SceneState& state) const {
    cairo_surface_t* out = createScaledSurface(kPanel, size);
    cairo_t* cr = cairo_create(out);
    // Copied before the scale is set, so that background pixels map one to one and are not
    // resampled.
    cairo_set_source_surface(cr, background, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, size / 100.0, size / 100.0);
    // The bounds here and in the button loop match the array sizes in SceneState.
    for (int i = 0; i < 4; ++i) {
        const KnobPlace& k = kKnobs[i];
        // each knob only ever paints inside its own frame, so knobs never
        // disturb one another's strips
        cairo_save(cr);
        clipToWindowPixels(cr, k.frame, size);
        paintKnob(cr, k.frame.centerX(), k.frame.centerY(), k.radius, knobAngle(state.knobFrame[i], k.frameCount));
        cairo_restore(cr);
    }
    cairo_save(cr);
    clipToWindowPixels(cr, kSwitchFrame, size);
    paintToggle(cr, kSwitchFrame.centerX(), kSwitchFrame.centerY() + 6, state.switchPosition);
    cairo_restore(cr);
    for (int i = 0; i < 9; ++i) {
        const ButtonPlace& b = kButtons[i];
        cairo_save(cr);
        clipToWindowPixels(cr, b.rect, size);
        if (b.look == ButtonLook::Rocker)
            paintRocker(cr, b.rect, state.buttonFrame[i]);
        else
            paintArrowButton(cr, b.rect, b.look, state.buttonFrame[i]);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Completes pending drawing so that the caller can read the pixels directly.
    cairo_surface_flush(out);
    return out;
}

}  // namespace artwork
