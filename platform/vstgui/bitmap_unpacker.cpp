#include "platform/vstgui/bitmap_unpacker.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "resources/packed_bitmap_format.h"

namespace VSTGUI {

namespace {

struct Header {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t frameHeight;
    std::uint32_t baseId;
    std::uint32_t baseX;
    std::uint32_t baseY;
};

std::optional<Header> readHeader(const unsigned char* data, std::size_t size) {
    using namespace packed_bitmap;
    if (data == nullptr || size < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), data)) {
        return std::nullopt;
    }
    const Header h{readU32(data + kWidthAt),  readU32(data + kHeightAt), readU32(data + kFrameHeightAt),
                   readU32(data + kBaseIdAt), readU32(data + kBaseXAt),  readU32(data + kBaseYAt)};
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide || h.frameHeight == 0 ||
        h.height % h.frameHeight != 0 || h.baseId > 0x7FFFFFFF) {
        return std::nullopt;
    }
    if (h.baseId == 0 && (h.baseX != 0 || h.baseY != 0)) {
        return std::nullopt;
    }
    return h;
}

// The stream's three bytes per pixel are blue - green, green, red - green,
// each less the reference pixel's same byte. Undone, that is the reference
// pixel plus (blue + green, green, red + green) byte by byte, mod 256.
Pixel difference(const unsigned char* in) {
    const auto green = in[1];
    return (Pixel{static_cast<unsigned char>(in[2] + green)} << 16) | (Pixel{green} << 8) |
           Pixel{static_cast<unsigned char>(in[0] + green)};
}

// Byte-wise sum mod 256 of the colour bytes, opaque.
Pixel addBytes(Pixel a, Pixel b) {
    constexpr Pixel kLow = 0x7F7F7F7Fu;
    constexpr Pixel kHigh = 0x80808080u;
    return (((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh)) | 0xFF000000u;
}

class Inflater {
public:
    Inflater(const unsigned char* data, std::size_t size) {
        ok = inflateInit(&stream) == Z_OK;
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        ok = ok && size <= 0xFFFFFFFFu;
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills `out` whole; false when the stream is damaged or ends first.
    bool read(unsigned char* out, std::size_t bytes) {
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(bytes);
        while (ok && stream.avail_out > 0) {
            if (ended) {
                return false;
            }
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK) {
                ok = false;
            }
        }
        return ok;
    }

    // True when the stream ended right here, with no further bytes in it
    // or after it.
    bool endsHere() {
        if (!ok) {
            return false;
        }
        if (!ended) {
            unsigned char extra = 0;
            stream.next_out = &extra;
            stream.avail_out = 1;
            ended = inflate(&stream, Z_NO_FLUSH) == Z_STREAM_END && stream.avail_out == 1;
        }
        return ended && stream.avail_in == 0;
    }

private:
    z_stream stream{};
    bool ok = false;
    bool ended = false;
};

}  // namespace

std::optional<PackedBitmapInfo> packedBitmapInfo(const unsigned char* data, std::size_t size) {
    const auto header = readHeader(data, size);
    if (!header) {
        return std::nullopt;
    }
    return PackedBitmapInfo{CPoint(static_cast<CCoord>(header->width), static_cast<CCoord>(header->height)),
                            static_cast<long>(header->baseId)};
}

std::optional<PixelSurface> unpackBitmap(const unsigned char* data, std::size_t size, const PixelSurface* base) {
    using namespace packed_bitmap;
    const auto header = readHeader(data, size);
    if (!header) {
        return std::nullopt;
    }
    const auto width = static_cast<CCoord>(header->width);
    const auto height = static_cast<CCoord>(header->height);
    const auto frameHeight = static_cast<CCoord>(header->frameHeight);
    const bool hasBase = header->baseId != 0;
    if (hasBase && (base == nullptr || header->baseX > static_cast<std::uint32_t>(base->width()) ||
                    header->baseY > static_cast<std::uint32_t>(base->height()) ||
                    width > base->width() - static_cast<CCoord>(header->baseX) ||
                    frameHeight > base->height() - static_cast<CCoord>(header->baseY))) {
        return std::nullopt;
    }

    Inflater inflater(data + kHeaderSize, size - kHeaderSize);
    PixelSurface surface(width, height);
    std::vector<unsigned char> row(1 + static_cast<std::size_t>(width) * 3);
    for (CCoord y = 0; y < height; ++y) {
        if (!inflater.read(row.data(), row.size())) {
            return std::nullopt;
        }
        const unsigned char predictor = row[0];
        const Pixel* reference = nullptr;
        if (predictor == kFromBase) {
            if (!hasBase) {
                return std::nullopt;
            }
            reference = base->row(static_cast<CCoord>(header->baseY) + y % frameHeight) + header->baseX;
        } else if (predictor != kNoPrediction) {
            const CCoord framesBack = predictor;
            if (framesBack > y / frameHeight) {
                return std::nullopt;  // before the first frame
            }
            reference = surface.row(y - framesBack * frameHeight);
        }
        const unsigned char* in = row.data() + 1;
        Pixel* out = surface.row(y);
        if (reference == nullptr) {
            for (CCoord x = 0; x < width; ++x, in += 3) {
                out[x] = difference(in) | 0xFF000000u;
            }
        } else {
            for (CCoord x = 0; x < width; ++x, in += 3) {
                out[x] = addBytes(reference[x], difference(in));
            }
        }
    }
    if (!inflater.endsHere()) {
        return std::nullopt;
    }
    return surface;
}

}  // namespace VSTGUI
