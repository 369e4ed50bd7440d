#include "tools/artwork/toggle_painter.h"

#include "tools/artwork/paint_helpers.h"

#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLeverLength = 27.0;
constexpr double kLeanDegrees = 52.0;

// Gives -52 degrees for position 0, 0 for 1 and +52 for 2. Since the angle is measured from
// upright, x offsets use the sine and y offsets the negated cosine.
double leverAngle(int position) { return (position - 1) * kLeanDegrees * kPi / 180.0; }

// Stacks shadow, washer, nut, bushing and dark hole, each smaller than the one beneath. For r =
// 9.5 the washer's radius is 12.5, the bushing's 5.89 and the hole's 3.42.
void hexNut(cairo_t* cr, double cx, double cy, double r) {
    auto outline = [&](double ox, double oy, double rr) {
        for (int i = 0; i < 6; ++i) {
            // Corners start at 30 degrees and follow every 60, so the nut has points at top and
            // bottom and upright sides left and right.
            const double a = kPi / 6 + i * kPi / 3;
            const double x = cx + ox + rr * std::cos(a), y = cy + oy + rr * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
    // washer
    cairo_arc(cr, cx + 1.0, cy + 1.5, r + 3.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
    cairo_fill(cr);
    cairo_pattern_t* washer = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(washer, 0, 0.88, 0.89, 0.90);
    cairo_pattern_add_color_stop_rgb(washer, 1, 0.45, 0.46, 0.48);
    cairo_arc(cr, cx, cy, r + 3.0, 0, 2 * kPi);
    cairo_set_source(cr, washer);
    cairo_fill(cr);
    cairo_pattern_destroy(washer);
    // nut
    outline(0.8, 1.2, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_pattern_t* nut = cairo_pattern_create_linear(cx - r, cy - r, cx + r * 0.6, cy + r);
    cairo_pattern_add_color_stop_rgb(nut, 0.0, 0.97, 0.97, 0.98);
    cairo_pattern_add_color_stop_rgb(nut, 0.45, 0.70, 0.71, 0.73);
    cairo_pattern_add_color_stop_rgb(nut, 0.55, 0.55, 0.56, 0.58);
    cairo_pattern_add_color_stop_rgb(nut, 1.0, 0.80, 0.81, 0.83);
    outline(0, 0, r);
    cairo_set_source(cr, nut);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(nut);
    cairo_set_line_width(cr, 0.7);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 0.7);
    cairo_stroke(cr);
    // threaded bushing
    cairo_pattern_t* bush = cairo_pattern_create_radial(cx - 1.5, cy - 1.5, 0.5, cx, cy, r * 0.62);
    cairo_pattern_add_color_stop_rgb(bush, 0, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(bush, 1, 0.42, 0.43, 0.45);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * kPi);
    cairo_set_source(cr, bush);
    cairo_fill(cr);
    cairo_pattern_destroy(bush);
    cairo_arc(cr, cx, cy, r * 0.36, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
    cairo_fill(cr);
}

// Adds a tapered lever to the path, 6.4 wide at the pivot and 4.6 at the tip. The lever's
// direction is (s, -c), so (c, s) is at right angles to it. ox and oy shift the whole shape, which
// lets the shadow reuse it.
void leverPath(cairo_t* cr, double cx, double cy, double angle, double ox, double oy) {
    const double s = std::sin(angle), c = std::cos(angle);
    const double px = c, py = s;  // perpendicular to the lever
    const double baseHalf = 3.2, tipHalf = 2.3;
    const double tx = cx + ox + kLeverLength * s, ty = cy + oy - kLeverLength * c;
    cairo_move_to(cr, cx + ox - baseHalf * px, cy + oy - baseHalf * py);
    cairo_line_to(cr, tx - tipHalf * px, ty - tipHalf * py);
    cairo_line_to(cr, tx + tipHalf * px, ty + tipHalf * py);
    cairo_line_to(cr, cx + ox + baseHalf * px, cy + oy + baseHalf * py);
    cairo_close_path(cr);
}

}  // namespace

void paintToggleLegend(cairo_t* cr, double cx, double cy) {
    const Rgb ink = rgb255(40, 42, 47);
    const char* names[3] = {"VALVE", "CLEAR", "OFF"};
    cairo_save(cr);
    selectFont(cr, 8.5, Weight::Bold);
    for (int p = 0; p < 3; ++p) {
        const double a = leverAngle(p);
        const double s = std::sin(a), c = std::cos(a);
        // The side names stand further out and 3 pixels higher than the middle one. OFF, at +52
        // degrees, is printed about 34.7 to the right of the centre and 30.1 above it. The radii
        // stay clear of the ball, which reaches 27 + 4.6 = 31.6.
        const double lr = p == 1 ? 40.5 : 44.0;
        printedTextCentered(cr, cx + lr * s, cy - lr * c - (p == 1 ? 0.0 : 3.0), names[p], ink, 0.6);
    }
    selectFont(cr, 8.0, Weight::Bold);
    printedTextCentered(cr, cx, cy + 23.0, "PROCESS", rgb255(70, 73, 79), 1.2);
    cairo_restore(cr);
}

void paintToggle(cairo_t* cr, double cx, double cy, int position) {
    const double angle = leverAngle(position);
    const double s = std::sin(angle), c = std::cos(angle);
    cairo_save(cr);
    hexNut(cr, cx, cy, 9.5);

    // shadow of lever and ball on the plate, cast to the lower right
    for (int i = 0; i < 2; ++i) {
        // Two shifted passes, by 2 and 2.6 and then by 3.5 and 4.55, soften the edge. Where both
        // overlap, two layers of 0.16 add up to about 0.29.
        const double d = 2.0 + 1.5 * i;
        leverPath(cr, cx, cy, angle, d, d * 1.3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
        cairo_fill(cr);
        cairo_arc(cr, cx + kLeverLength * s + d, cy - kLeverLength * c + d * 1.3, 4.8, 0, 2 * kPi);
        cairo_fill(cr);
    }

    // chrome lever, shaded across its width
    const double px = c, py = s;
    // The 3.2 is baseHalf from leverPath; the two must agree for the shading to span the lever's
    // full width at its base. The gradient line turns with the lever, so the highlight stays along
    // it.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(cx - 3.2 * px, cy - 3.2 * py, cx + 3.2 * px, cy + 3.2 * py);
    cairo_pattern_add_color_stop_rgb(chrome, 0.00, 0.55, 0.56, 0.58);
    cairo_pattern_add_color_stop_rgb(chrome, 0.30, 0.98, 0.98, 0.99);
    cairo_pattern_add_color_stop_rgb(chrome, 0.55, 0.62, 0.63, 0.65);
    cairo_pattern_add_color_stop_rgb(chrome, 1.00, 0.30, 0.31, 0.33);
    leverPath(cr, cx, cy, angle, 0, 0);
    cairo_set_source(cr, chrome);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 0.15, 0.15, 0.17, 0.6);
    cairo_stroke(cr);

    // ball tip
    const double bx = cx + kLeverLength * s, by = cy - kLeverLength * c;
    cairo_pattern_t* ball = cairo_pattern_create_radial(bx - 1.6, by - 1.8, 0.4, bx, by, 4.6);
    cairo_pattern_add_color_stop_rgb(ball, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(ball, 0.35, 0.80, 0.81, 0.83);
    cairo_pattern_add_color_stop_rgb(ball, 1.0, 0.28, 0.29, 0.31);
    cairo_arc(cr, bx, by, 4.6, 0, 2 * kPi);
    cairo_set_source(cr, ball);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ball);
    // The outline is stroked with the line width of 0.6 still set from the lever.
    cairo_set_source_rgba(cr, 0.12, 0.12, 0.14, 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace artwork
