#include "platform/vstgui/x11_pixels.h"

#include <cstring>
#include <vector>

#include <X11/Xutil.h>

namespace VSTGUI {

namespace {

// Scales 0..255 to the width of the mask, rounding to nearest. For mask 0x07E0 the shift is 5 and
// the range 63, so 128 becomes 32, placed as 0x0400. The test for 0 is needed because the loop
// below would find no set bit to stop at.
unsigned long scaleToMask(unsigned value, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long range = mask >> shift;
    return ((value * range + 127) / 255) << shift;
}

}  // namespace

void putPixels(Display* display, Window window, GC gc, Visual* visual, int depth, const PixelSurface& source,
               const CRect& requested) {
    CRect area = requested;
    area.bound(source.bounds());
    if (area.isEmpty()) {
        return;
    }
    const int width = area.width();
    const int height = area.height();
    // Created without data, so that Xlib works out bytes_per_line, which sizes the buffer.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) {
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = buffer.data();
    const bool sameLayout = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                            image->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        const Pixel* row = source.row(area.top + y) + area.left;
        if (sameLayout) {
            std::memcpy(buffer.data() + static_cast<std::size_t>(y) * image->bytes_per_line, row,
                        static_cast<std::size_t>(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                const CColor c = unpackPixel(row[x]);
                XPutPixel(image, x, y,
                          scaleToMask(c.red, image->red_mask) | scaleToMask(c.green, image->green_mask) |
                              scaleToMask(c.blue, image->blue_mask));
            }
        }
    }
    XPutImage(display, window, gc, image, 0, 0, area.left, area.top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    image->data = nullptr;  // the vector owns the pixels
    XDestroyImage(image);
    XFlush(display);
}

}  // namespace VSTGUI
