#include "tools/artwork/paint_helpers.h"

#include "tools/artwork/seeded_noise.h"

#include <cmath>
#include <numbers>
#include <string>

namespace artwork {

double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The horizontal scale stands for both directions, so the matrix must scale evenly and not
    // rotate.
    return m.xx;
}

double snapToDevice(cairo_t* cr, double v) {
    const double s = deviceScale(cr);
    // At scale 1.5, 10.3 becomes 15.45 device pixels, rounds to 15 and returns as 10.0.
    return std::round(v * s) / s;
}

void pixelGrain(cairo_t* cr, SeededNoise& noise, double x0, double y0, double x1, double y1, double threshold,
                double alpha) {
    const double s = deviceScale(cr);
    const int left = static_cast<int>(std::lround(x0 * s)), right = static_cast<int>(std::lround(x1 * s));
    const int top = static_cast<int>(std::lround(y0 * s)), bottom = static_cast<int>(std::lround(y1 * s));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Drawn before the test, so each pixel uses up one value whatever the threshold;
            // raising it thins the grain without moving the rest.
            const double n = noise.bipolar();
            if (std::fabs(n) < threshold)
                continue;
            // Dividing by s turns the device pixel back into panel units, so the rectangle covers
            // exactly one device pixel under the scaling matrix.
            cairo_rectangle(cr, x / s, y / s, 1 / s, 1 / s);
            cairo_set_source_rgba(cr, n > 0 ? 1 : 0, n > 0 ? 1 : 0, n > 0 ? 1 : 0, alpha);
            cairo_fill(cr);
        }
}

Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// t = 0 gives a and t = 1 gives b; values outside that range are not clamped.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void selectFont(cairo_t* cr, double pixelSize, Weight weight) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, pixelSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Without metric hinting, advances are not rounded to whole pixels, so text keeps its
    // proportions across sizes.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const char* text, double tracking) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    const std::size_t n = std::char_traits<char>::length(text);
    // Tracking counts between letters, not after the last: 12 letters at 1.0 add 11. The test also
    // keeps the unsigned n - 1 from wrapping for an empty text.
    return e.x_advance + (n > 1 ? tracking * static_cast<double>(n - 1) : 0.0);
}

void textLeft(cairo_t* cr, double x, double baseline, const char* text, double tracking) {
    // Glyphs placed by hand so that tracking keeps the font's own spacing and kerning.
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // A null glyph pointer makes cairo allocate the array, which is why it is freed below. On
    // failure nothing is drawn.
    if (cairo_scaled_font_text_to_glyphs(font, x, baseline, text, -1, &glyphs, &count, nullptr, nullptr, nullptr) !=
        CAIRO_STATUS_SUCCESS)
        return;
    // Glyph i moves by i times the tracking, so the first stays at x.
    for (int i = 0; i < count; ++i)
        glyphs[i].x += tracking * i;
    cairo_show_glyphs(cr, glyphs, count);
    cairo_glyph_free(glyphs);
}

void textCentered(cairo_t* cr, double cx, double cy, const char* text, double tracking) {
    cairo_text_extents_t cap;
    // The height of an H stands in for any text, so strings with and without descenders get the
    // same baseline for the same cy. With y pointing down, half that height is added: a height of
    // 8 at cy 145 puts the baseline at 149.
    cairo_text_extents(cr, "H", &cap);
    const double x = snapToDevice(cr, cx - textWidth(cr, text, tracking) / 2.0);
    const double baseline = snapToDevice(cr, cy + cap.height / 2.0);
    textLeft(cr, x, baseline, text, tracking);
}

void printedTextCentered(cairo_t* cr, double cx, double cy, const char* text, Rgb ink, double tracking) {
    // The highlight goes first so that the ink covers it where they overlap. The ink colour stays
    // set afterwards.
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.45);
    textCentered(cr, cx, cy + 1.0, text, tracking);
    setColor(cr, ink);
    textCentered(cr, cx, cy, text, tracking);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double pi = std::numbers::pi;
    // Starts without a current point; otherwise the first arc would be joined to whatever was
    // drawn before. The straight sides come from cairo linking each arc to the one before it. The
    // radius should be at most half the shorter side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void conicDisc(cairo_t* cr, double cx, double cy, double r, const std::function<Rgb(double)>& colorAt) {
    // A mesh of thin wedges approximates the conical gradient cairo lacks.
    constexpr int kWedges = 90;
    const double pi = std::numbers::pi;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (int i = 0; i < kWedges; ++i) {
        const double a0 = 2 * pi * i / kWedges;
        const double a1 = 2 * pi * (i + 1) / kWedges;
        // Each wedge spans 4 degrees and its outer side is a straight chord. At 1.05 r the chord's
        // middle still lies at about 1.049 r, outside the disc, so the clip below cuts a true
        // circle.
        const double x0 = cx + r * 1.05 * std::sin(a0), y0 = cy - r * 1.05 * std::cos(a0);
        const double x1 = cx + r * 1.05 * std::sin(a1), y1 = cy - r * 1.05 * std::cos(a1);
        // Neighbouring wedges ask for the same colour at their shared edge. colorAt must also
        // agree at 0 and 2 pi, or a seam shows at 12 o'clock.
        const Rgb c0 = colorAt(a0), c1 = colorAt(a1);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx, cy);
        cairo_mesh_pattern_line_to(mesh, x0, y0);
        cairo_mesh_pattern_line_to(mesh, x1, y1);
        cairo_mesh_pattern_line_to(mesh, cx, cy);
        // Corners 0 and 3 both sit at the centre, folding the four-sided patch into a triangle,
        // and share the mean of the two edge colours.
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, (c0.r + c1.r) / 2, (c0.g + c1.g) / 2, (c0.b + c1.b) / 2);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, c0.r, c0.g, c0.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, c1.r, c1.g, c1.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, (c0.r + c1.r) / 2, (c0.g + c1.g) / 2, (c0.b + c1.b) / 2);
        cairo_mesh_pattern_end_patch(mesh);
    }
    // A clip can only be narrowed, so the restore below is what lifts it again.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_clip(cr);
    cairo_set_source(cr, mesh);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(mesh);
}

void screwHead(cairo_t* cr, double cx, double cy, double r, double slotAngle) {
    const double pi = std::numbers::pi;
    // countersink shadow
    cairo_arc(cr, cx + 0.6, cy + 0.8, r + 1.0, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_pattern_t* head = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(head, 0.0, 0.93, 0.93, 0.94);
    cairo_pattern_add_color_stop_rgb(head, 0.5, 0.66, 0.67, 0.69);
    cairo_pattern_add_color_stop_rgb(head, 1.0, 0.36, 0.37, 0.39);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    // Unlike the knob's angles, this one counts from 3 o'clock: 0 gives a horizontal slot. The
    // slot runs 0.8 r to each side of the centre.
    const double dx = std::cos(slotAngle) * r * 0.8, dy = std::sin(slotAngle) * r * 0.8;
    // There is no save and restore here, so the line cap, line width and source stay changed for
    // the caller.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    cairo_set_source_rgba(cr, 0.12, 0.12, 0.13, 0.85);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - dx + 0.5, cy - dy + 0.7);
    cairo_line_to(cr, cx + dx + 0.5, cy + dy + 0.7);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
}

}  // namespace artwork
