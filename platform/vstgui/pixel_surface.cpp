#include "platform/vstgui/pixel_surface.h"

#include <cstdlib>

namespace VSTGUI {

// The sizes are clamped before pixels is built from them, which relies on the members being
// declared in that order. The casts make the product a size_t, so a large surface does not
// overflow CCoord.
PixelSurface::PixelSurface(CCoord width, CCoord height, CColor fillColor)
    : surfaceWidth(width > 0 ? width : 0), surfaceHeight(height > 0 ? height : 0),
      pixels(static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight), packPixel(fillColor)) {}

Pixel PixelSurface::pixel(CCoord x, CCoord y) const {
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) {
        // This 0 has alpha 0, so it differs from opaque black, which is packed as 0xFF000000.
        return 0;
    }
    return row(y)[x];
}

void PixelSurface::setPixel(CCoord x, CCoord y, Pixel value) {
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) {
        return;
    }
    row(y)[x] = value;
}

void PixelSurface::fill(const CRect& area, CColor color, const CRect& clip) {
    CRect target = area;
    // Both cuts must come before the loops: they are the only range check that the writes to
    // line[x] get.
    target.bound(clip).bound(bounds());
    const Pixel value = packPixel(color);
    for (CCoord y = target.top; y < target.bottom; ++y) {
        Pixel* line = row(y);
        for (CCoord x = target.left; x < target.right; ++x) {
            line[x] = value;
        }
    }
}

void PixelSurface::line(CPoint from, CPoint to, CColor color, CCoord width, const CRect& clip) {
    CRect limit = clip;
    limit.bound(bounds());
    const Pixel value = packPixel(color);
    const CCoord pen = width < 1 ? 1 : width;
    // The pen is a square that grows right and down from the walked point and is not centred on
    // it: width 3 at (5, 5) covers 5 to 7 both ways. Each pixel is tested on its own, so a pen
    // partly outside the limit still draws its inner part.
    auto plot = [&](CCoord x, CCoord y) {
        for (CCoord dy = 0; dy < pen; ++dy) {
            for (CCoord dx = 0; dx < pen; ++dx) {
                const CPoint p{x + dx, y + dy};
                if (limit.pointInside(p)) {
                    row(p.y)[p.x] = value;
                }
            }
        }
    };
    // 64-bit arithmetic: coordinates come from callers and may be huge.
    long long x = from.x;
    long long y = from.y;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    // dy is kept negative so that one error term serves all slopes: adding dy pays for a step in
    // x, adding dx for a step in y.
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    long long error = dx + dy;
    // Points far off the surface are walked without plotting; cap the walk
    // so absurd coordinates cannot stall the caller.
    long long remaining = std::max(dx, -dy);
    // A longer walk is dropped whole, including any part that would cross the surface. With equal
    // end points remaining is 0 and nothing is drawn.
    if (remaining > 1'000'000) {
        return;
    }
    while (remaining-- > 0) {
        plot(static_cast<CCoord>(x), static_cast<CCoord>(y));
        // Both tests use the error from before either step, so one pass can move diagonally. From
        // (0, 0) to (3, 1), dx is 3, dy is -1 and error starts at 2; the walk plots (0, 0), (1, 0)
        // and (2, 1), then stops at (3, 1) without plotting it.
        const long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
}

namespace {

// The part of dest that can be copied: inside clip, the surface, and the
// source (seen from dest through srcOrigin).
CRect copyableArea(const CRect& dest, CPoint srcOrigin, const PixelSurface& source, const CRect& clip,
                   const CRect& targetBounds) {
    CRect area = dest;
    area.bound(clip).bound(targetBounds);
    CRect sourceInDest = source.bounds();
    // Moves the source's bounds into dest coordinates. With dest.left 10 and srcOrigin.x 3 the
    // offset is 7, so a source 20 wide covers columns 7 to 26 and the copy ends there even if dest
    // is wider.
    sourceInDest.offset(dest.left - srcOrigin.x, dest.top - srcOrigin.y);
    area.bound(sourceInDest);
    return area;
}

}  // namespace

void PixelSurface::copyFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin, const CRect& clip) {
    const CRect area = copyableArea(dest, srcOrigin, source, clip, bounds());
    // The shift leads from a target position back to its source: with dest.left 10 and srcOrigin.x
    // 3 it is -7, so column 10 reads source column 3. It uses dest and not the clipped area, so
    // clipping hides pixels without sliding the picture.
    const CCoord shiftX = srcOrigin.x - dest.left;
    const CCoord shiftY = srcOrigin.y - dest.top;
    for (CCoord y = area.top; y < area.bottom; ++y) {
        const Pixel* in = source.row(y + shiftY) + shiftX;
        Pixel* out = row(y);
        for (CCoord x = area.left; x < area.right; ++x) {
            out[x] = in[x];
        }
    }
}

void PixelSurface::copyKeyedFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin, CColor key,
                                 const CRect& clip) {
    const CRect area = copyableArea(dest, srcOrigin, source, clip, bounds());
    const CCoord shiftX = srcOrigin.x - dest.left;
    const CCoord shiftY = srcOrigin.y - dest.top;
    // The key compares colour only; bitmaps are opaque.
    const Pixel keyColour = packPixel(key) & 0x00FFFFFFu;
    for (CCoord y = area.top; y < area.bottom; ++y) {
        const Pixel* in = source.row(y + shiftY) + shiftX;
        Pixel* out = row(y);
        for (CCoord x = area.left; x < area.right; ++x) {
            // A match leaves the target pixel as it was; other pixels are copied whole, alpha byte
            // included.
            if ((in[x] & 0x00FFFFFFu) != keyColour) {
                out[x] = in[x];
            }
        }
    }
}

void PixelSurface::copyScaledFrom(const PixelSurface& source, const CRect& dest, CPoint srcOrigin,
                                  const ScaleFactor& scale, const CRect& clip) {
    CRect area = dest;
    area.bound(clip).bound(bounds());
    // The origin is taken to window pixels first, so offsets are added in window units and only
    // the sum is mapped back to a source position.
    const CPoint originInWindow = scale.toWindow(srcOrigin);
    for (CCoord y = area.top; y < area.bottom; ++y) {
        const CCoord sy = scale.toPanel(originInWindow.y + y - dest.top);
        // The area was not cut to the source, so rows and columns are tested here; those outside
        // leave the target untouched.
        if (sy < 0 || sy >= source.height()) {
            continue;
        }
        const Pixel* in = source.row(sy);
        Pixel* out = row(y);
        for (CCoord x = area.left; x < area.right; ++x) {
            const CCoord sx = scale.toPanel(originInWindow.x + x - dest.left);
            if (sx >= 0 && sx < source.width()) {
                out[x] = in[sx];
            }
        }
    }
}

void PixelSurface::blend(CCoord x, CCoord y, CColor color, unsigned coverage) {
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight || coverage == 0) {
        return;
    }
    const unsigned a = coverage > 255 ? 255 : coverage;
    const CColor under = unpackPixel(row(y)[x]);
    // Adding 127 rounds the division to nearest: over 200, back 101 and coverage 128 give 38427 /
    // 255, about 150.7, which becomes 151. Coverage 255 yields the new colour exactly.
    auto mix = [a](unsigned over, unsigned back) {
        return static_cast<unsigned char>((over * a + back * (255 - a) + 127) / 255);
    };
    row(y)[x] =
        packPixel(CColor{mix(color.red, under.red), mix(color.green, under.green), mix(color.blue, under.blue), 255});
}

}  // namespace VSTGUI
