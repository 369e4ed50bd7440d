#include "tests/editor/bmp_pixels.h"

#include "platform/vstgui/bitmap_resource.h"

BmpPixels::BmpPixels(int id) {
    const auto surface = VSTGUI::loadBitmapResource(id);
    if (!surface || surface->empty())
        return;
    w = static_cast<int>(surface->width());
    h = static_cast<int>(surface->height());
    pixels.reserve(static_cast<std::size_t>(w) * h);
    for (const VSTGUI::Pixel p : surface->data()) {
        const VSTGUI::CColor c = VSTGUI::unpackPixel(p);
        pixels.push_back({c.red, c.green, c.blue});
    }
    ok = true;
}
