// The knob itself: a black knurled skirt with a brushed aluminium cap and a
// white pointer line. Lighting is fixed (top left); only knurls and pointer
// turn with the knob.
#pragma once

#include <cairo.h>

namespace artwork {

// `angle` in radians, clockwise from 12 o'clock.
void paintKnob(cairo_t* cr, double cx, double cy, double radius, double angle);

// The printed scale around a knob: one tick per entry, labels where given.
struct ScaleMark {
    double angle;
    bool major;
    const char* label;  // nullptr for an unlabelled tick
};

void paintKnobScale(cairo_t* cr, double cx, double cy, double radius, const ScaleMark* marks, int count);

}  // namespace artwork
