// Small cairo helpers shared by the painters: colours, text placement, shapes.
#pragma once

#include <cairo.h>

#include <functional>

namespace artwork {

class SeededNoise;

// The size the picture is painted at: device pixels per panel pixel (the
// painters draw in panel pixels under a scaling matrix).
double deviceScale(cairo_t* cr);
// A panel coordinate moved to the nearest whole device pixel, so that text
// sits on the pixel grid at every size as it does at 100 %.
double snapToDevice(cairo_t* cr, double v);

// Scattered light and dark device pixels over the panel area [x0, x1) x [y0, y1):
// one noise value per device pixel; those beyond +-threshold are drawn,
// white or black, with the given alpha.
void pixelGrain(cairo_t* cr, SeededNoise& noise, double x0, double y0, double x1, double y1, double threshold,
                double alpha);

struct Rgb {
    double r, g, b;
};

Rgb rgb255(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

enum class Weight { Regular, Bold };

// Liberation Sans at the given pixel size, with fixed rendering options so the
// output does not depend on the desktop's font settings.
void selectFont(cairo_t* cr, double pixelSize, Weight weight);

// Draws `text` with its advance centred on cx and its cap height centred on cy;
// `tracking` adds space between letters.
void textCentered(cairo_t* cr, double cx, double cy, const char* text, double tracking = 0.0);
void textLeft(cairo_t* cr, double x, double baseline, const char* text, double tracking = 0.0);
double textWidth(cairo_t* cr, const char* text, double tracking = 0.0);

// Printed text on the light plate: ink plus a faint highlight below it, which is
// how a print on a surface lit from the top left catches the light.
void printedTextCentered(cairo_t* cr, double cx, double cy, const char* text, Rgb ink, double tracking = 0.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

// Fills the disc (cx, cy, r) with a colour that depends on the angle around
// the centre (clockwise from 12 o'clock), as brushed metal reflects light.
void conicDisc(cairo_t* cr, double cx, double cy, double r, const std::function<Rgb(double)>& colorAt);

// A slotted screw head lit from the top left.
void screwHead(cairo_t* cr, double cx, double cy, double r, double slotAngle);

}  // namespace artwork
