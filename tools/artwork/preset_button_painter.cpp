#include "tools/artwork/preset_button_painter.h"

#include "tools/artwork/paint_helpers.h"

namespace artwork {
namespace {

// The outline is symmetric about y + 7: the shaft spans 5.5 to 8.5, the head 2.5 to 11.5.
void rightArrowPath(cairo_t* cr, double x, double y) {
    // 12 x 14 cell: shaft and head
    cairo_move_to(cr, x + 1.5, y + 5.5);
    cairo_line_to(cr, x + 5.5, y + 5.5);
    cairo_line_to(cr, x + 5.5, y + 2.5);
    cairo_line_to(cr, x + 10.8, y + 7.0);
    cairo_line_to(cr, x + 5.5, y + 11.5);
    cairo_line_to(cr, x + 5.5, y + 8.5);
    cairo_line_to(cr, x + 1.5, y + 8.5);
    cairo_close_path(cr);
}

void triangleArrowPath(cairo_t* cr, double x, double y, bool pointsRight) {
    if (pointsRight) {
        cairo_move_to(cr, x + 4.5, y + 2.5);
        cairo_line_to(cr, x + 11.5, y + 7.0);
        cairo_line_to(cr, x + 4.5, y + 11.5);
    } else {
        cairo_move_to(cr, x + 11.0, y + 2.5);
        cairo_line_to(cr, x + 4.0, y + 7.0);
        cairo_line_to(cr, x + 11.0, y + 11.5);
    }
    cairo_close_path(cr);
}

// Fills the current path as a lit, slightly domed shape.
void fillLit(cairo_t* cr, double y, Rgb base) {
    // Takes the top of the cell, not of the shape; the gradient from y + 2 to y + 12 just encloses
    // arrows that span 2.5 to 11.5.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 2, 0, y + 12);
    const Rgb top = mix(base, Rgb{1, 1, 1}, 0.35);
    const Rgb bottom = mix(base, Rgb{0, 0, 0}, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

void outline(cairo_t* cr) {
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.92, 0.95, 1.0, 0.95);
    cairo_stroke(cr);
}

void dropShadow(cairo_t* cr) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
}

}  // namespace

void paintArrowButton(cairo_t* cr, const Rect& r, ButtonLook look, int frame) {
    const Rgb base = look == ButtonLook::LoadArrow ? rgb255(64, 178, 76) : rgb255(214, 58, 46);
    // Frames 2 and 3 give the same picture.
    const Rgb color = frame >= 2 ? mix(base, Rgb{1, 1, 1}, 0.45) : base;
    cairo_save(cr);
    rightArrowPath(cr, r.left + 0.6, r.top + 0.8);
    dropShadow(cr);
    rightArrowPath(cr, r.left, r.top);
    fillLit(cr, r.top, color);
    // The path survives fillLit and is not part of what cairo_restore resets, so it has to be
    // stroked or dropped here, or the next shape would be added to it.
    if (frame == 1)
        outline(cr);
    else
        cairo_new_path(cr);
    cairo_restore(cr);
}

void paintRocker(cairo_t* cr, const Rect& r, int frame) {
    const Rgb base = rgb255(170, 184, 200);
    cairo_save(cr);
    for (int side = 0; side < 2; ++side) {
        const double x = r.left + (side == 0 ? 0.0 : 16.0);
        // Frames 3 and 4 brighten side 0 and side 1, as 1 and 2 outline them below. Frame 4, for
        // example, lights the right arrow and leaves the left one plain.
        const bool lit = frame == 3 + side;
        triangleArrowPath(cr, x + 0.6, r.top + 0.8, side == 1);
        dropShadow(cr);
        triangleArrowPath(cr, x, r.top, side == 1);
        fillLit(cr, r.top, lit ? mix(base, Rgb{1, 1, 1}, 0.6) : base);
        if (frame == 1 + side)
            outline(cr);
        else
            cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void paintMenuSymbol(cairo_t* cr, const Rect& r) {
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    // The fill and border colours equal those of the name box in presetStrip; change them together
    // to keep the two alike.
    setColor(cr, rgb255(207, 222, 235));
    cairo_fill(cr);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.width() - 1, r.height() - 1);
    cairo_set_line_width(cr, 1.0);
    setColor(cr, rgb255(76, 76, 72));
    cairo_stroke(cr);
    // A triangle pointing down, from y 5.5 to its tip at 9.5, centred in the rectangle.
    cairo_move_to(cr, r.left + 2.0, r.top + 5.5);
    cairo_line_to(cr, r.right - 2.0, r.top + 5.5);
    cairo_line_to(cr, r.centerX(), r.top + 9.5);
    cairo_close_path(cr);
    setColor(cr, rgb255(76, 76, 72));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artwork
