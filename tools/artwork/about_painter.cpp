#include "tools/artwork/about_painter.h"

#include "tools/artwork/knob_painter.h"
#include "tools/artwork/paint_helpers.h"
#include "tools/artwork/seeded_noise.h"

#include <cmath>
#include <numbers>

namespace artwork {

void paintAboutScreen(cairo_t* cr) {
    constexpr double kW = 400, kH = 276;
    cairo_save(cr);
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, kH);
    cairo_pattern_add_color_stop_rgb(plate, 0, 0.150, 0.155, 0.170);
    cairo_pattern_add_color_stop_rgb(plate, 1, 0.065, 0.068, 0.075);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_set_source(cr, plate);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    SeededNoise noise(0xAB0F7);
    pixelGrain(cr, noise, 0, 0, kW, kH, 0.7, 0.04);
    // frame lines
    cairo_rectangle(cr, 0.5, 0.5, kW - 1, kH - 1);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_stroke(cr);
    cairo_rectangle(cr, 6.5, 6.5, kW - 13, kH - 13);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_stroke(cr);
    cairo_rectangle(cr, 7.5, 7.5, kW - 15, kH - 15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_stroke(cr);

    // emblem: one of the panel's knobs
    paintKnob(cr, 66, 74, 31, std::numbers::pi * 0.25);

    // title, its baseline shared with the version text drawn at (298,70)-(340,81)
    selectFont(cr, 30.0, Weight::Bold);
    const double titleWidth = textWidth(cr, "KRV Quorval");
    const double titleX = snapToDevice(cr, 292.0 - titleWidth);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    textLeft(cr, titleX + 1, 81 + 1, "KRV Quorval");
    cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
    textLeft(cr, titleX, 81, "KRV Quorval");
    selectFont(cr, 10.0, Weight::Bold);
    cairo_set_source_rgb(cr, 0.80, 0.42, 0.15);
    textLeft(cr, titleX + 1, 99, "OPTO COMPRESSOR", 2.2);

    cairo_rectangle(cr, 40, 124, 320, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);

    const Rgb text = rgb255(196, 200, 208);
    const Rgb dim = rgb255(130, 135, 144);
    selectFont(cr, 11.0, Weight::Regular);
    setColor(cr, dim);
    textCentered(cr, 200, 145, "concept, signal processing and design by");
    selectFont(cr, 17.0, Weight::Bold);
    setColor(cr, text);
    textCentered(cr, 200, 166, "Velmoraworks", 1.0);
    selectFont(cr, 11.0, Weight::Regular);
    setColor(cr, dim);
    textCentered(cr, 200, 188, "optical gain cell model with valve stage");
    textCentered(cr, 200, 203, "Copyright \xC2\xA9 2027 KRV Quorval developers. MIT licence.");

    cairo_rectangle(cr, 40, 218, 320, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
    selectFont(cr, 9.5, Weight::Regular);
    setColor(cr, dim);
    textCentered(cr, 200, 233, "VST PlugIn Technology by Steinberg Media Technologies");
    textCentered(cr, 200, 246, "VST is a trademark of Steinberg Media Technologies GmbH");
    selectFont(cr, 8.0, Weight::Bold);
    cairo_set_source_rgba(cr, 0.55, 0.57, 0.62, 0.8);
    textCentered(cr, 200, 263, "CLICK TO CLOSE", 1.5);
    cairo_restore(cr);
}

}  // namespace artwork
