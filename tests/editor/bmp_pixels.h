// The pixels of one of the editor's bitmaps as the module unpacks them, so
// tests can compare pictures.
#pragma once

#include <cstdint>
#include <vector>

struct Pixel {
    std::uint8_t r, g, b;
    bool operator==(const Pixel&) const = default;
};

class BmpPixels {
public:
    // Unpacks the resource with this number; valid() is false if it is
    // missing or cannot be unpacked.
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
