#include "tools/artwork/knob_painter.h"

#include "tools/artwork/paint_helpers.h"
#include "tools/artwork/seeded_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLightAngle = -0.25 * kPi;  // light from the top left, clockwise from 12

void dropShadow(cairo_t* cr, double cx, double cy, double r) {
    // Offset down and right, away from the light. The shade is full up to 0.85 r and reaches zero
    // at r + 4.5, exactly where the filled disc ends, so no edge shows: for r = 31 it fades from
    // 26.35 to 35.5.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx + 1.8, cy + 2.6, r * 0.85, cx + 1.8, cy + 2.6, r + 4.5);
    cairo_pattern_add_color_stop_rgba(shadow, 0.0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(shadow, 1.0, 0, 0, 0, 0.0);
    cairo_arc(cr, cx + 1.8, cy + 2.6, r + 4.5, 0, 2 * kPi);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
}

void skirt(cairo_t* cr, double cx, double cy, double r, double angle) {
    cairo_pattern_t* body = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 0.30, 0.31, 0.33);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.13, 0.135, 0.145);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0.05, 0.05, 0.055);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // Knurled grip: each ridge catches light by where it faces.
    const int ridges = r > 25 ? 48 : 32;
    // Ridges start outside the cap and its groove, leaving a smooth band: for r = 31 they begin at
    // 24.8, and the groove ends at 21.76.
    const double inner = r * 0.80;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < ridges; ++i) {
        // The half step puts the light ridges on both sides of the knob's angle. The dark line of
        // the last round then falls exactly on that angle, where the pointer covers it.
        const double a = angle + 2 * kPi * (i + 0.5) / ridges;
        const double s = std::sin(a), c = std::cos(a);
        // 1 for a ridge facing the light, giving alpha 0.21. From 90 degrees away onwards the
        // clamp below leaves the base 0.05.
        const double facing = std::cos(a - kLightAngle);
        cairo_move_to(cr, cx + inner * s, cy - inner * c);
        cairo_line_to(cr, cx + (r - 0.7) * s, cy - (r - 0.7) * c);
        cairo_set_line_width(cr, r > 25 ? 1.3 : 1.0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + 0.16 * std::max(0.0, facing));
        cairo_stroke(cr);
        const double b = a + kPi / ridges;
        cairo_move_to(cr, cx + inner * std::sin(b), cy - inner * std::cos(b));
        cairo_line_to(cr, cx + (r - 0.7) * std::sin(b), cy - (r - 0.7) * std::cos(b));
        cairo_set_line_width(cr, 0.9);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_stroke(cr);
    }

    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_stroke(cr);
    // rim highlight on the lit side
    cairo_arc(cr, cx, cy, r - 1.2, kPi * 0.95, kPi * 1.55);
    // In cairo's angles the arc above runs from 171 to 279 degrees, centred on 225, which is the
    // top left.
    cairo_set_line_width(cr, 0.9);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_stroke(cr);
}

void cap(cairo_t* cr, double cx, double cy, double rc) {
    // seating groove between skirt and cap
    cairo_arc(cr, cx, cy, rc + 1.3, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_fill(cr);

    conicDisc(cr, cx, cy, rc, [](double a) {
        // two broad reflections, brightest towards the light
        const double sheen = 0.5 + 0.5 * std::cos(2.0 * (a - kLightAngle));
        const double side = 0.5 + 0.5 * std::cos(a - kLightAngle);
        // Facing the light this gives 0.50 + 0.30 + 0.10 = 0.90, on the opposite side 0.80, and a
        // quarter turn from either 0.55.
        const double v = 0.50 + 0.30 * sheen + 0.10 * side;
        return Rgb{v, v + 0.005, v + 0.015};
    });

    // concentric brushing, fixed pattern per cap size
    SeededNoise noise(static_cast<std::uint64_t>(rc * 1000.0) + 7);
    cairo_set_line_width(cr, 0.5);
    // Rings lie 0.5 apart with a line width of 0.5, so they cover the cap without gaps. The sign
    // of each noise value picks white or black and its size the strength. As the seed depends on
    // rc alone, the brushing stays the same in each frame of a turning knob.
    for (double rr = 0.8; rr < rc - 0.4; rr += 0.5) {
        const double n = noise.bipolar();
        cairo_arc(cr, cx, cy, rr, 0, 2 * kPi);
        if (n > 0)
            cairo_set_source_rgba(cr, 1, 1, 1, 0.10 * n);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, -0.10 * n);
        cairo_stroke(cr);
    }

    // bevel: lit top-left edge, shaded bottom-right edge
    cairo_pattern_t* bevel = cairo_pattern_create_linear(cx - rc, cy - rc, cx + rc, cy + rc);
    cairo_pattern_add_color_stop_rgba(bevel, 0.0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
    // Two stops share 0.5 so that the colour switches from white to black where both are fully
    // transparent; otherwise a grey blend would show in the middle.
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1.0, 0, 0, 0, 0.55);
    cairo_arc(cr, cx, cy, rc - 0.6, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
}

void pointer(cairo_t* cr, double cx, double cy, double r, double rc, double angle) {
    const double s = std::sin(angle), c = std::cos(angle);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // engraved groove across the cap
    cairo_move_to(cr, cx + rc * 0.30 * s, cy - rc * 0.30 * c);
    cairo_line_to(cr, cx + (rc - 1.5) * s, cy - (rc - 1.5) * c);
    cairo_set_line_width(cr, r > 25 ? 2.4 : 1.8);
    cairo_set_source_rgba(cr, 0.10, 0.10, 0.11, 0.85);
    cairo_stroke(cr);
    // The highlight's offset is fixed on screen and does not turn with the pointer, so it stays on
    // the groove's lower right side at any angle.
    cairo_move_to(cr, cx + rc * 0.30 * s + 0.5, cy - rc * 0.30 * c + 0.6);
    cairo_line_to(cr, cx + (rc - 1.5) * s + 0.5, cy - (rc - 1.5) * c + 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_stroke(cr);
    // white line on the skirt
    cairo_move_to(cr, cx + (rc + 2.6) * s, cy - (rc + 2.6) * c);
    // The round ends add half the line width. For r = 31 that is 1.3, so the line starts right at
    // the outer edge of the seating groove and stops 0.5 inside the rim.
    cairo_line_to(cr, cx + (r - 1.8) * s, cy - (r - 1.8) * c);
    cairo_set_line_width(cr, r > 25 ? 2.6 : 2.0);
    cairo_set_source_rgb(cr, 0.96, 0.95, 0.91);
    cairo_stroke(cr);
}

}  // namespace

// The path should be empty on entry: cairo_save does not set it aside, and the first arc would be
// joined to a leftover point.
void paintKnob(cairo_t* cr, double cx, double cy, double radius, double angle) {
    cairo_save(cr);
    dropShadow(cr, cx, cy, radius);
    skirt(cr, cx, cy, radius, angle);
    const double rc = radius * 0.66;
    cap(cr, cx, cy, rc);
    pointer(cr, cx, cy, radius, rc, angle);
    cairo_restore(cr);
}

// Needs at least one mark, listed clockwise: the ring runs from the first to the last, and cairo
// adds full turns to an end angle smaller than its start.
void paintKnobScale(cairo_t* cr, double cx, double cy, double radius, const ScaleMark* marks, int count) {
    const bool small = radius < 25;
    const double tickIn = radius + (small ? 4.0 : 5.5);
    const double tickOut = radius + (small ? 8.5 : 11.0);
    const double labelAt = radius + (small ? 14.5 : 18.5);
    const Rgb ink = rgb255(40, 42, 47);

    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // faint printed ring linking the ticks
    cairo_new_path(cr);
    // The quarter turn converts from 12 o'clock to cairo's 3 o'clock origin: marks from -135 to
    // 135 degrees become an arc from -225 to 45.
    cairo_arc(cr, cx, cy, tickIn, marks[0].angle - kPi / 2, marks[count - 1].angle - kPi / 2);
    cairo_set_line_width(cr, 0.8);
    setColor(cr, ink, 0.55);
    cairo_stroke(cr);
    for (int i = 0; i < count; ++i) {
        const double s = std::sin(marks[i].angle), c = std::cos(marks[i].angle);
        // Minor ticks get 55 % of the length: at radius 31 a major tick runs from 36.5 to 42, a
        // minor one to about 39.5.
        const double out = marks[i].major ? tickOut : tickIn + (tickOut - tickIn) * 0.55;
        cairo_move_to(cr, cx + tickIn * s, cy - tickIn * c);
        cairo_line_to(cr, cx + out * s, cy - out * c);
        cairo_set_line_width(cr, marks[i].major ? 1.5 : 1.0);
        setColor(cr, ink);
        cairo_stroke(cr);
    }
    selectFont(cr, small ? 8.5 : 9.0, Weight::Bold);
    for (int i = 0; i < count; ++i) {
        if (!marks[i].label)
            continue;
        const double s = std::sin(marks[i].angle), c = std::cos(marks[i].angle);
        printedTextCentered(cr, cx + labelAt * s, cy - labelAt * c, marks[i].label, ink);
    }
    cairo_restore(cr);
}

}  // namespace artwork
