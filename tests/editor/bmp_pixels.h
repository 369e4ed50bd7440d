// Reads the pixels of an embedded 24-bit BMP so tests can compare pictures.
#pragma once

#include "resources/embedded_bitmaps.h"

#include <cstdint>
#include <vector>

struct Pixel {
    std::uint8_t r, g, b;
    bool operator==(const Pixel&) const = default;
};

class BmpPixels {
public:
    // Decodes the resource with this number; valid() is false if it is missing
    // or not an uncompressed bottom-up 24-bit BMP.
    explicit BmpPixels(int id);

    bool valid() const { return ok; }
    int width() const { return w; }
    int height() const { return h; }
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }

private:
    bool ok = false;
    int w = 0, h = 0;
    std::vector<Pixel> pixels;  // top-down
};
