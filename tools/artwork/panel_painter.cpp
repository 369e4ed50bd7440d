#include "tools/artwork/panel_painter.h"

#include "tools/artwork/knob_painter.h"
#include "tools/artwork/paint_helpers.h"
#include "tools/artwork/panel_geometry.h"
#include "tools/artwork/preset_button_painter.h"
#include "tools/artwork/seeded_noise.h"
#include "tools/artwork/toggle_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;
// paintToggleLegend prints the toggle's names in the same 40, 42, 47, so a change here has to be
// made there too for the captions to match.
const Rgb kInk = {40 / 255.0, 42 / 255.0, 47 / 255.0};

// Rounds to the nearest step and then clamps: 0.5 gives 127.5 and so 128, while 1.02 gives 260 and
// becomes 255. The bounds are written 0L and 255L because std::clamp needs one type throughout and
// lround returns long.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

// Light grey aluminium, brushed horizontally.
void plate(cairo_t* cr) {
    const int w = kPanelWidth, h = kPresetStripTop;
    // The brushed texture has one noise value per device pixel, so it is as
    // fine at every size; the brush spans the same panel length.
    const double s = deviceScale(cr);
    // The height is rounded up so that a partly covered last device row still has texture under
    // it; the fill further down stops at h * s.
    const int tw = static_cast<int>(std::lround(w * s)), th = static_cast<int>(std::ceil(h * s));
    const int reach = static_cast<int>(std::lround(6 * s));
    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_RGB24, tw, th);
    // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may go on using stale contents.
    cairo_surface_flush(tex);
    unsigned char* data = cairo_image_surface_get_data(tex);
    const int stride = cairo_image_surface_get_stride(tex);
    SeededNoise noise(0x51A7E);
    std::vector<double> raw(tw), brushed(tw);
    for (int y = 0; y < th; ++y) {
        // One value is drawn for the row's shade before the row's tw pixel values. The generator
        // is sequential, so an extra draw or another order changes the texture from that point on.
        const double rowShade = 0.010 * noise.bipolar();
        for (int x = 0; x < tw; ++x)
            raw[x] = noise.bipolar();
        for (int x = 0; x < tw; ++x) {
            // A moving average along the row smears the noise into horizontal streaks. At scale 1
            // reach is 6, so 13 neighbours are averaged. The index wraps round the row's ends, and
            // adding tw keeps it from going negative as long as reach is no larger than tw.
            double sum = 0;
            for (int k = -reach; k <= reach; ++k)
                sum += raw[(x + k + tw) % tw];
            brushed[x] = sum / (2 * reach + 1);
        }
        // Falls from 0.800 in the top row to almost 0.740 in the last. The product with y is
        // already a double, so dividing by th loses no fraction.
        const double base = 0.800 - 0.060 * y / th;
        // The stride is in bytes, so the row address is computed on the byte pointer before the
        // cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < tw; ++x) {
            const double v = base + rowShade + 0.055 * brushed[x] + 0.008 * raw[x];
            // RGB24 keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Red is
            // lowered and blue raised a little, which gives the grey a cool tint.
            row[x] = (toByte(v - 0.004) << 16) | (toByte(v) << 8) | toByte(v + 0.012);
        }
    }
    cairo_surface_mark_dirty(tex);
    cairo_save(cr);
    // Without the panel's matrix one texel falls on one device pixel. With the scale left in place
    // the texture would be resampled and lose its grain. Dropping the matrix also drops its
    // translation, so the plate starts at the surface's own corner.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, tex, 0, 0);
    cairo_rectangle(cr, 0, 0, w * s, h * s);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(tex);

    // soft falloff of the light towards the lower right
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.07);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);

    // plate edges: lit top, shaded bottom
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - 2, w, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
}

// Paints one handle whose mounting blocks start at x0 and are 20 wide; their shadow reaches to x0
// + 21.5. The bar runs from 18 to 257 and the blocks cover 10 to 28 and 247 to 265, so they have
// to be painted after it to hide its rounded ends.
void handle(cairo_t* cr, double x0) {
    const double barX = x0 + 4, barW = 13, top = 18, bottom = 257;
    // shadow of the bar on the plate
    roundedRect(cr, barX + 3, top + 4, barW, bottom - top, barW / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    roundedRect(cr, barX + 1.5, top + 2, barW, bottom - top, barW / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    // chrome bar, a cylinder lit from the left
    cairo_pattern_t* chrome = cairo_pattern_create_linear(barX, 0, barX + barW, 0);
    cairo_pattern_add_color_stop_rgb(chrome, 0.00, 0.42, 0.43, 0.45);
    cairo_pattern_add_color_stop_rgb(chrome, 0.18, 0.97, 0.97, 0.98);
    cairo_pattern_add_color_stop_rgb(chrome, 0.32, 0.86, 0.87, 0.88);
    cairo_pattern_add_color_stop_rgb(chrome, 0.55, 0.50, 0.51, 0.53);
    cairo_pattern_add_color_stop_rgb(chrome, 0.78, 0.78, 0.79, 0.81);
    cairo_pattern_add_color_stop_rgb(chrome, 1.00, 0.30, 0.31, 0.33);
    roundedRect(cr, barX, top, barW, bottom - top, barW / 2);
    cairo_set_source(cr, chrome);
    // The path is kept so that the same outline can be stroked. The pattern may be released
    // straight away because the context holds its own reference to it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    cairo_set_line_width(cr, 0.8);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 0.8);
    cairo_stroke(cr);
    // mounting blocks with screws
    for (double by : {10.0, 247.0}) {
        roundedRect(cr, x0 + 1.5, by + 1.5, 20, 19, 2.5);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        cairo_pattern_t* block = cairo_pattern_create_linear(0, by, 0, by + 18);
        cairo_pattern_add_color_stop_rgb(block, 0, 0.36, 0.37, 0.39);
        cairo_pattern_add_color_stop_rgb(block, 1, 0.17, 0.175, 0.19);
        roundedRect(cr, x0, by, 20, 18, 2.5);
        cairo_set_source(cr, block);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(block);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_stroke(cr);
        cairo_move_to(cr, x0 + 2.5, by + 1.0);
        cairo_line_to(cr, x0 + 17.5, by + 1.0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_stroke(cr);
        // The last argument differs between the blocks: 0.6 for the upper one at 10 and 2.1 for
        // the lower one at 247.
        screwHead(cr, x0 + 10, by + 9, 3.6, by < 100 ? 0.6 : 2.1);
    }
}

void title(cairo_t* cr) {
    selectFont(cr, 25.0, Weight::Bold);
    // The width depends on the font selected at that moment, so selectFont has to come first. Both
    // copies of the text use the same snapped x, which keeps the light copy exactly one panel
    // pixel below the dark one.
    const double w = textWidth(cr, "KRV Quorval");
    const double x = snapToDevice(cr, 200.0 - w / 2.0);
    const double baseline = 41.0;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    textLeft(cr, x, baseline + 1.0, "KRV Quorval");
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    textLeft(cr, x, baseline, "KRV Quorval");
    selectFont(cr, 7.0, Weight::Bold);
    printedTextCentered(cr, 200, 51, "OPTO COMPRESSOR", rgb255(150, 70, 25), 1.8);
}

// A tick of the meter scale, placed by gain reduction in dB; numbered ticks are drawn longer and
// thicker.
struct MeterMark {
    double db;
    bool numbered;  // a numeral of kMeterNumerals names it
};

// Paints the bezel, then clips to kMeterWindow for the face, scale and glass. The clip stays on
// until the restore at the end, and the glass shading relies on it because cairo_paint fills
// whatever the clip leaves open.
void meter(cairo_t* cr) {
    const Rect win = kMeterWindow;
    // recessed bezel
    roundedRect(cr, win.left - 6, win.top - 6, win.width() + 12, win.height() + 12, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    roundedRect(cr, win.left - 6.5, win.top - 6.5, win.width() + 12, win.height() + 12, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, win.top - 6, 0, win.bottom + 6);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.12, 0.12, 0.13);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.27, 0.28, 0.30);
    roundedRect(cr, win.left - 5.5, win.top - 5.5, win.width() + 11, win.height() + 11, 3.5);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);

    // backlit dark face
    cairo_save(cr);
    cairo_rectangle(cr, win.left, win.top, win.width(), win.height());
    cairo_clip(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(200, 118, 8, 200, 118, 80);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, 0.30, 0.22, 0.13);
    cairo_pattern_add_color_stop_rgb(glow, 0.55, 0.14, 0.105, 0.075);
    cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.055, 0.05, 0.048);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);

    const double px = kNeedlePivotX, py = kNeedlePivotY;
    const Rgb scale = rgb255(236, 226, 200);
    // Turns a meter value and a radius into a point. Angles run counter-clockwise from the right
    // while cairo's y axis points down, hence the minus on the sine.
    auto point = [&](double v, double r, double& x, double& y) {
        const double t = needleAngle(v);
        x = px + r * std::cos(t);
        y = py - r * std::sin(t);
    };
    const double arcR = 71.0;
    // amber band over the heavy reduction range
    cairo_set_line_width(cr, 2.2);
    cairo_new_path(cr);
    // cairo_arc measures angles the other way round from point(), so they are negated. It also
    // draws towards growing angles, so needleAngle has to fall as the reduction rises, or the arc
    // would go the long way round. At radius 72.6 and width 2.2 the band covers 71.5 to 73.7, just
    // outside the scale line.
    cairo_arc(cr, px, py, arcR + 1.6, -needleAngle(meterValueForReduction(12)),
              -needleAngle(meterValueForReduction(24)));
    cairo_set_source_rgb(cr, 0.86, 0.45, 0.14);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_new_path(cr);
    // Both ends run 0.02 radians past the outer marks, about 1.4 pixels at radius 71, so the end
    // ticks do not stand on the very tip of the line.
    cairo_arc(cr, px, py, arcR, -needleAngle(0) - 0.02, -needleAngle(meterValueForReduction(24)) + 0.02);
    setColor(cr, scale);
    cairo_stroke(cr);

    const MeterMark marks[] = {{0, true},  {1, false},  {2, false}, {3, true},   {4, false},  {5, false}, {6, true},
                               {8, false}, {10, false}, {12, true}, {16, false}, {20, false}, {24, true}};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const MeterMark& m : marks) {
        const double v = meterValueForReduction(m.db);
        double x0, y0, x1, y1;
        // Numbered ticks run from radius 64.5 to 74 and cross the line at 71; the others run from
        // 67 and stop on it.
        point(v, arcR - (m.numbered ? 6.5 : 4.0), x0, y0);
        point(v, arcR + (m.numbered ? 3.0 : 0.0), x1, y1);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, m.numbered ? 1.4 : 0.9);
        setColor(cr, scale);
        cairo_stroke(cr);
    }
    selectFont(cr, 7.5, Weight::Bold);
    setColor(cr, scale);
    for (const MeterNumeral& n : kMeterNumerals) {
        // The numerals take their angle, in degrees, and their radius straight from the table,
        // with y flipped as in point().
        const double t = degrees(n.angle);
        textCentered(cr, px + n.radius * std::cos(t), py - n.radius * std::sin(t), n.text);
    }
    selectFont(cr, 9.0, Weight::Bold);
    setColor(cr, scale);
    textCentered(cr, 200.5, 99.5, "GR", 0.8);

    // glass: inner shadow at the top and left, faint reflection
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, win.top, 0, win.top + 7);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.75);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_pattern_t* side = cairo_pattern_create_linear(win.left, 0, win.left + 5, 0);
    cairo_pattern_add_color_stop_rgba(side, 0, 0, 0, 0, 0.6);
    cairo_pattern_add_color_stop_rgba(side, 1, 0, 0, 0, 0.0);
    cairo_set_source(cr, side);
    cairo_paint(cr);
    cairo_pattern_destroy(side);
    cairo_move_to(cr, win.left, win.top);
    cairo_line_to(cr, win.left + 58, win.top);
    cairo_line_to(cr, win.left + 22, win.bottom);
    cairo_line_to(cr, win.left, win.bottom);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Builds the tick list for each knob and passes it to paintKnobScale. The angles come from
// knobAngle, which PanelScene::render also uses for the knob itself, so the ticks line up with the
// frames.
void knobScales(cairo_t* cr) {
    static const char* const ratioLabels[] = {"1.2", "1.5", "2", "3", "4", "6", "10"};
    for (const KnobPlace& k : kKnobs) {
        std::vector<ScaleMark> marks;
        std::vector<std::string> texts;
        // The marks hold c_str pointers into these strings, so the vector must not reallocate
        // while it grows. Ticks number at most 40, when n is 40 and tickEvery is 1, and every
        // second one has a label, so 32 places are enough.
        texts.reserve(32);
        const int n = k.frameCount;
        // 21 ticks on the big knobs (one per frame, half step, 1.5 dB) and
        // a label on every second tick; the Ratio knob marks each step.
        const int tickEvery = k.kind == KnobKind::Ratio ? 1 : (n - 1) / 20;
        for (int f = 0; f < n; f += tickEvery) {
            const int tick = f / tickEvery;
            const bool major = k.kind == KnobKind::Ratio || tick % 2 == 0;
            const char* label = nullptr;
            if (k.kind == KnobKind::Ratio) {
                // Indexed by frame, so the Ratio knob may have no more than the seven frames that
                // have a label here.
                label = ratioLabels[f];
            } else if (major) {
                // Labels count major ticks: the last of 21 ticks is tick 20, which reads 10 on
                // most knobs and 30 on Output, where each major tick is worth 3.
                const int step = k.kind == KnobKind::Output ? 3 : 1;
                texts.push_back(std::to_string(tick / 2 * step));
                label = texts.back().c_str();
            }
            marks.push_back({knobAngle(f, n), major, label});
        }
        paintKnobScale(cr, k.frame.centerX(), k.frame.centerY(), k.radius, marks.data(),
                       static_cast<int>(marks.size()));

        selectFont(cr, 9.0, Weight::Bold);
        const double captionY = k.kind == KnobKind::Ratio ? 40.0 : 134.0;
        printedTextCentered(cr, k.frame.centerX(), captionY, k.caption, kInk, 1.4);
    }
}

void presetStrip(cairo_t* cr) {
    const double top = kPresetStripTop;
    cairo_rectangle(cr, 0, top, kPanelWidth, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_pattern_t* dark = cairo_pattern_create_linear(0, top + 1, 0, kPanelHeight);
    cairo_pattern_add_color_stop_rgb(dark, 0, 0.20, 0.205, 0.22);
    cairo_pattern_add_color_stop_rgb(dark, 1, 0.12, 0.125, 0.135);
    cairo_rectangle(cr, 0, top + 1, kPanelWidth, kPanelHeight - top - 1);
    cairo_set_source(cr, dark);
    cairo_fill(cr);
    cairo_pattern_destroy(dark);
    cairo_rectangle(cr, 0, top + 1, kPanelWidth, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_fill(cr);
    // fine grain so the strip does not look flat
    SeededNoise noise(0xD4A6);
    // The grain goes on before the lettering and the name box, so that those lie on top of it.
    pixelGrain(cr, noise, 0, top + 2, kPanelWidth, kPanelHeight, 0.75, 0.05);

    const Rgb label = rgb255(176, 182, 192);
    selectFont(cr, 8.0, Weight::Bold);
    setColor(cr, label);
    textCentered(cr, 93, kPanelHeight - 24 + 7, "PRESET", 0.9);
    textCentered(cr, 93, kPanelHeight - 8, "BANK", 0.9);
    textCentered(cr, 320.5, kPanelHeight - 24 + 7, "A");
    textCentered(cr, 320.5, kPanelHeight - 8, "B");

    // name box
    const Rect box = kNameBox;
    cairo_rectangle(cr, box.left - 1, box.top - 1, box.width() + 2, box.height() + 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    setColor(cr, rgb255(207, 222, 235));
    cairo_fill(cr);
    // The half-pixel inset centres the 1 pixel line on the box's outermost pixels at scale 1
    // instead of straddling its edge.
    cairo_rectangle(cr, box.left + 0.5, box.top + 0.5, box.width() - 1, box.height() - 1);
    cairo_set_line_width(cr, 1.0);
    setColor(cr, rgb255(76, 76, 72));
    cairo_stroke(cr);
    cairo_rectangle(cr, box.left + 1, box.top + 1, box.width() - 2, 1);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.35, 0.18);
    cairo_fill(cr);
    paintMenuSymbol(cr, kMenuBox);

    // The maker's name and the product's short name close the strip at
    // either end, each as far from its edge.
    selectFont(cr, 10.0, Weight::Bold);
    // Measured while the 10 point font is still selected and with the spacing used for drawing;
    // after the next selectFont the width would be wrong.
    const double krvLeft = snapToDevice(cr, 27.0 - textWidth(cr, "KRV", 1.0) / 2.0);
    cairo_set_source_rgba(cr, 0.62, 0.64, 0.68, 1.0);
    textCentered(cr, 27, kPanelHeight - 16, "KRV", 1.0);
    selectFont(cr, 7.0, Weight::Bold);
    const double makerWidth = std::max(textWidth(cr, "VELMORA", 0.4), textWidth(cr, "WORKS", 0.4));
    // Puts the right edge of the wider line as far from the panel's right edge as KRV is from the
    // left. If KRV is 24 wide, krvLeft is about 15 and the two lines end at about kPanelWidth -
    // 15.
    const double makerCentre = kPanelWidth - krvLeft - makerWidth / 2.0;
    cairo_set_source_rgba(cr, 0.55, 0.57, 0.61, 1.0);
    textCentered(cr, makerCentre, kPanelHeight - 20, "VELMORA", 0.4);
    textCentered(cr, makerCentre, kPanelHeight - 12, "WORKS", 0.4);
}

}  // namespace

void paintPanelBackground(cairo_t* cr) {
    cairo_save(cr);
    plate(cr);
    handle(cr, 1);
    handle(cr, kPanelWidth - 22);
    title(cr);
    meter(cr);
    knobScales(cr);
    // The offset of 6 below the frame's centre has to equal the one PanelScene::render gives
    // paintToggle, or the names would no longer sit around the lever.
    paintToggleLegend(cr, kSwitchFrame.centerX(), kSwitchFrame.centerY() + 6);
    presetStrip(cr);
    cairo_restore(cr);
}

}  // namespace artwork
