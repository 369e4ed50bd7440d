// A plain 24-bit picture and its Windows BMP encoding (bottom-up rows, BGR,
// each row padded to four bytes), the format of the editor's resources.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

class BmpImage {
public:
    BmpImage(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    // Copies a w x h area of `source` starting at (x, y) to (toX, toY).
    void copyFrom(cairo_surface_t* source, int x, int y, int toX, int toY, int width, int height);

    std::vector<std::uint8_t> encode() const;
    bool save(const std::string& path) const;

private:
    int w, h;
    std::vector<std::uint8_t> rgb;  // top-down, 3 bytes per pixel
};

}  // namespace artwork
