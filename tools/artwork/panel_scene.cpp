#include "panel_scene.h"

#include "knob_painter.h"
#include "panel_geometry.h"
#include "panel_painter.h"
#include "preset_button_painter.h"
#include "toggle_painter.h"

namespace artwork {

PanelScene::PanelScene() : background(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelWidth, kPanelHeight))
{
    cairo_t* cr = cairo_create(background);
    paintPanelBackground(cr);
    cairo_destroy(cr);
}

PanelScene::~PanelScene() { cairo_surface_destroy(background); }

cairo_surface_t* PanelScene::render(const SceneState& state) const
{
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelWidth, kPanelHeight);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, background, 0, 0);
    cairo_paint(cr);
    for (int i = 0; i < 4; ++i) {
        const KnobPlace& k = kKnobs[i];
        // each knob only ever paints inside its own frame, so knobs never
        // disturb one another's strips
        cairo_save(cr);
        cairo_rectangle(cr, k.frame.left, k.frame.top, k.frame.width(), k.frame.height());
        cairo_clip(cr);
        paintKnob(cr, k.frame.centerX(), k.frame.centerY(), k.radius, knobAngle(state.knobFrame[i], k.frameCount));
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, kSwitchFrame.left, kSwitchFrame.top, kSwitchFrame.width(), kSwitchFrame.height());
    cairo_clip(cr);
    paintToggle(cr, kSwitchFrame.centerX(), kSwitchFrame.centerY() + 6, state.switchPosition);
    cairo_restore(cr);
    for (int i = 0; i < 9; ++i) {
        const ButtonPlace& b = kButtons[i];
        cairo_save(cr);
        cairo_rectangle(cr, b.rect.left, b.rect.top, b.rect.width(), b.rect.height());
        cairo_clip(cr);
        if (b.look == ButtonLook::Rocker)
            paintRocker(cr, b.rect, state.buttonFrame[i]);
        else
            paintArrowButton(cr, b.rect, b.look, state.buttonFrame[i]);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

} // namespace artwork
