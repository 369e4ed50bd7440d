#include "tools/artwork/bmp_image.h"

#include <cstdio>

namespace artwork {
namespace {

// Low byte first, as BMP stores its integers: 0x0102 goes out as 02 01.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

BmpImage::BmpImage(int width, int height) : w(width), h(height), rgb(static_cast<std::size_t>(width) * height * 3, 0) {}

// The source must be an image surface with 32-bit pixels, and the area must fit inside both
// pictures, as nothing is clipped here.
void BmpImage::copyFrom(cairo_surface_t* source, int x, int y, int toX, int toY, int width, int height) {
    // Drawing that cairo still holds back must reach memory before the pixels are read directly.
    cairo_surface_flush(source);
    const unsigned char* data = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    for (int row = 0; row < height; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + (y + row) * stride) + x;
        std::uint8_t* dst = &rgb[(static_cast<std::size_t>(toY + row) * w + toX) * 3];
        for (int col = 0; col < width; ++col) {
            const std::uint32_t p = src[col];  // xRGB in native order
            dst[col * 3 + 0] = (p >> 16) & 0xFF;
            dst[col * 3 + 1] = (p >> 8) & 0xFF;
            dst[col * 3 + 2] = p & 0xFF;
        }
    }
}

std::vector<std::uint8_t> BmpImage::encode() const {
    // Rounds up to a multiple of four: 5 pixels take 15 bytes, (15 + 3) & ~3 gives 16, so one
    // padding byte follows.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    // 54 is the 14-byte file header plus the 40-byte info header, and also the offset at which the
    // pixels start.
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(h));  // positive: bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int row = h - 1; row >= 0; --row) {
        const std::uint8_t* src = &rgb[static_cast<std::size_t>(row) * w * 3];
        for (int col = 0; col < w; ++col) {
            out.push_back(src[col * 3 + 2]);
            out.push_back(src[col * 3 + 1]);
            out.push_back(src[col * 3 + 0]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

bool BmpImage::save(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = encode();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace artwork
