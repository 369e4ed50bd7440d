// The software pixel core: a 32-bit surface (0xAARRGGBB per pixel, rows top
// to bottom) and the few raster operations all drawing is made of. Every
// platform draws through it, so the editor looks the same everywhere and can
// be checked without a display. All operations clip to the surface and to
// the clip rectangle given; nothing writes outside the pixel array.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/scale_factor.h"

namespace VSTGUI {

using Pixel = std::uint32_t;

constexpr Pixel packPixel(const CColor& c) {
    return (Pixel{c.alpha} << 24) | (Pixel{c.red} << 16) | (Pixel{c.green} << 8) | Pixel{c.blue};
}
constexpr CColor unpackPixel(Pixel p) {
    return CColor{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                  static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
}

class PixelSurface {
public:
    PixelSurface() = default;
    // Negative sizes count as 0.
    PixelSurface(CCoord width, CCoord height, CColor fill = kBlackCColor);

    CCoord width() const { return surfaceWidth; }
    CCoord height() const { return surfaceHeight; }
    CRect bounds() const { return {0, 0, surfaceWidth, surfaceHeight}; }
    bool empty() const { return surfaceWidth == 0 || surfaceHeight == 0; }

    // Out-of-range reads give 0, out-of-range writes are dropped.
    Pixel pixel(CCoord x, CCoord y) const;
    CColor color(CCoord x, CCoord y) const { return unpackPixel(pixel(x, y)); }
    void setPixel(CCoord x, CCoord y, Pixel value);

    Pixel* row(CCoord y) { return pixels.data() + static_cast<std::size_t>(y) * surfaceWidth; }
    const Pixel* row(CCoord y) const { return pixels.data() + static_cast<std::size_t>(y) * surfaceWidth; }
    const std::vector<Pixel>& data() const { return pixels; }

    void fill(const CRect& area, CColor color, const CRect& clip);
    void fill(const CRect& area, CColor color) { fill(area, color, bounds()); }

    // One-pixel line by Bresenham's walk. Like GDI's LineTo the end point
    // itself is left out, so joined segments never draw a pixel twice.
    void line(CPoint from, CPoint to, CColor color, CCoord width, const CRect& clip);

    // Copies source pixels from srcOrigin into dest (dest's size), clipped.
    void copyFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin, const CRect& clip);
    // As copyFrom, but source pixels equal to the key colour are skipped.
    void copyKeyedFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin, CColor key, const CRect& clip);
    // As copyFrom, but each source pixel covers the window pixels that the
    // scale maps it onto (nearest neighbour): for pictures that exist at one
    // size only. srcOrigin is in source pixels.
    void copyScaledFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin, const ScaleFactor& scale,
                        const CRect& clip);
    // Blends color over the pixel with coverage 0..255 (text rendering).
    void blend(CCoord x, CCoord y, CColor color, unsigned coverage);

    bool operator==(const PixelSurface&) const = default;

private:
    CCoord surfaceWidth = 0;
    CCoord surfaceHeight = 0;
    std::vector<Pixel> pixels;
};

}  // namespace VSTGUI
