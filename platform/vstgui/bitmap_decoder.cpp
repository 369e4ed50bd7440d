#include "platform/vstgui/bitmap_decoder.h"

#include <cstdint>

namespace VSTGUI {

namespace {

// Builds the number from its highest byte down, so neither alignment nor the host's byte order
// matters: the bytes 36 01 give 0x0136. The caller must have checked that the bytes exist.
std::uint32_t readLe(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kFileHeaderSize = 14;
constexpr CCoord kMaxSide = 32768;  // larger pictures are taken as damaged

// pixelData/pixelSize: the bytes after the DIB header and palette, or the
// whole buffer from the file's pixel offset.
std::optional<PixelSurface> decodeDib(const unsigned char* dib, std::size_t dibSize, const unsigned char* pixelData,
                                      std::size_t pixelSize) {
    if (dibSize < 40) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = readLe(dib, 4);
    // The header states its own length and the palette is found from it, so that length must stay
    // inside the buffer.
    if (headerSize < 40 || headerSize > dibSize) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(readLe(dib + 4, 4));
    const auto rawHeight = static_cast<std::int32_t>(readLe(dib + 8, 4));
    const std::uint32_t bitCount = readLe(dib + 14, 2);
    const std::uint32_t compression = readLe(dib + 16, 4);
    std::uint32_t colorsUsed = readLe(dib + 32, 4);
    const bool topDown = rawHeight < 0;
    // Widened to 64 bits before negating, because the negative of the smallest 32-bit height does
    // not fit in 32 bits.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return std::nullopt;
    }
    if (compression != kBiRgb && !(compression == kBiBitfields && bitCount == 32)) {
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }
    const unsigned char* palette = dib + headerSize;
    if (bitCount <= 8) {
        const std::uint32_t maxColors = 1u << bitCount;
        // A count of zero means a full palette, and a larger count is cut to what an index can
        // reach: 4 bits give at most 16 entries.
        if (colorsUsed == 0 || colorsUsed > maxColors) {
            colorsUsed = maxColors;
        }
        if (headerSize + static_cast<std::size_t>(colorsUsed) * 4 > dibSize) {
            return std::nullopt;
        }
    } else {
        colorsUsed = 0;
    }
    // Rows are padded to whole groups of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 groups, so 16 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    if (pixelData == nullptr) {
        std::size_t start = headerSize + static_cast<std::size_t>(colorsUsed) * 4;
        if (compression == kBiBitfields && headerSize == 40) {
            start += 12;  // the three masks follow a plain info header
        }
        if (start > dibSize) {
            return std::nullopt;
        }
        pixelData = dib + start;
        pixelSize = dibSize - start;
    }
    if (stride * static_cast<std::size_t>(height) > pixelSize) {
        return std::nullopt;
    }
    PixelSurface surface(width, static_cast<CCoord>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // The surface is filled from the top, so in a bottom-up picture of height 10 its row 0
        // comes from stored row 9.
        const std::int64_t sourceRow = topDown ? y : height - 1 - y;
        const unsigned char* in = pixelData + static_cast<std::size_t>(sourceRow) * stride;
        Pixel* out = surface.row(static_cast<CCoord>(y));
        for (std::int32_t x = 0; x < width; ++x) {
            unsigned char r = 0;
            unsigned char g = 0;
            unsigned char b = 0;
            if (bitCount == 24 || bitCount == 32) {
                const unsigned char* p = in + static_cast<std::size_t>(x) * (bitCount / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            } else {
                const std::size_t bitIndex = static_cast<std::size_t>(x) * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 has bitIndex 4 and
                // shift 8 - 4 - 4 = 0, the low half of byte 0.
                const unsigned shift = 8 - bitCount - (bitIndex % 8);
                const unsigned index = (in[bitIndex / 8] >> shift) & ((1u << bitCount) - 1);
                // An index beyond a short palette leaves the pixel black instead of reading past
                // the table.
                if (index < colorsUsed) {
                    const unsigned char* entry = palette + index * 4;
                    b = entry[0];
                    g = entry[1];
                    r = entry[2];
                }
            }
            out[x] = packPixel(CColor{r, g, b, 255});
        }
    }
    return surface;
}

}  // namespace

std::optional<PixelSurface> decodeBmpFile(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < kFileHeaderSize + 40 || data[0] != 'B' || data[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = readLe(data + 10, 4);
    // The offset counts from the start of the file, so it must lie behind both headers. An offset
    // equal to the size passes here with no pixel bytes and then fails the decoder's row check.
    if (pixelOffset < kFileHeaderSize + 40 || pixelOffset > size) {
        return std::nullopt;
    }
    return decodeDib(data + kFileHeaderSize, size - kFileHeaderSize, data + pixelOffset, size - pixelOffset);
}

std::optional<PixelSurface> decodePackedDib(const unsigned char* data, std::size_t size) {
    if (data == nullptr) {
        return std::nullopt;
    }
    return decodeDib(data, size, nullptr, 0);
}

std::optional<CPoint> packedDibSize(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 40 || readLe(data, 4) < 40) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(readLe(data + 4, 4));
    const auto rawHeight = static_cast<std::int32_t>(readLe(data + 8, 4));
    const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return std::nullopt;
    }
    return CPoint(width, static_cast<CCoord>(height));
}

}  // namespace VSTGUI
