#include "tests/editor/bmp_pixels.h"

namespace {

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

}  // namespace

BmpPixels::BmpPixels(int id) {
    const EmbeddedBitmap* bitmap = findEmbeddedBitmap(id);
    if (!bitmap || bitmap->bmpSize < 54)
        return;
    const unsigned char* d = bitmap->bmpData;
    const std::uint32_t offset = le32(d + 10);
    const auto width = static_cast<std::int32_t>(le32(d + 18));
    const auto height = static_cast<std::int32_t>(le32(d + 22));
    if (d[0] != 'B' || d[1] != 'M' || le32(d + 2) != bitmap->bmpSize || le16(d + 28) != 24 || le32(d + 30) != 0 ||
        width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    if (offset + rowBytes * height != bitmap->bmpSize)
        return;
    w = width;
    h = height;
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = d + offset + rowBytes * (h - 1 - y);
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    }
    ok = true;
}
