#include "platform/vstgui/bitmap_unpacker.h"

#include <algorithm>
#include <cstring>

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

// The inflated stream, read a little at a time.
class Inflater {
public:
    Inflater(const unsigned char* data, std::size_t size) {
        ok = size <= 0xFFFFFFFFu && inflateInit(&stream) == Z_OK;
        initialised = ok;
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(ok ? size : 0);
    }
    ~Inflater() {
        if (initialised) {
            inflateEnd(&stream);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // False when the stream is damaged or ends first.
    bool read(unsigned char* out, std::size_t bytes) {
        while (bytes > 0) {
            if (next == filled && !refill()) {
                return false;
            }
            const std::size_t n = std::min(bytes, filled - next);
            std::memcpy(out, chunk + next, n);
            next += n;
            out += n;
            bytes -= n;
        }
        return true;
    }

    bool readByte(unsigned char& out) { return read(&out, 1); }

    // An unsigned LEB128 count of at most kMaxCountBytes bytes.
    bool readCount(std::uint32_t& count) {
        count = 0;
        for (int i = 0; i < packed_bitmap::kMaxCountBytes; ++i) {
            unsigned char byte = 0;
            if (!readByte(byte)) {
                return false;
            }
            count |= std::uint32_t{byte & 0x7Fu} << (7 * i);
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }

    // True when the stream ended right here, with no further bytes in it
    // or after it.
    bool endsHere() {
        if (next != filled || refill()) {
            return false;
        }
        return ok && ended && stream.avail_in == 0;
    }

private:
    bool refill() {
        next = 0;
        filled = 0;
        while (ok && !ended && filled == 0) {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK) {
                ok = false;
            }
            filled = sizeof chunk - stream.avail_out;
        }
        return ok && filled > 0;
    }

    z_stream stream{};
    bool initialised = false;
    bool ok = false;
    bool ended = false;
    unsigned char chunk[16384];
    std::size_t next = 0;
    std::size_t filled = 0;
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
    unsigned char told[3];
    for (CCoord y = 0; y < height; ++y) {
        unsigned char predictor = 0;
        if (!inflater.readByte(predictor)) {
            return std::nullopt;
        }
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
        Pixel* out = surface.row(y);
        for (std::uint32_t x = 0; x < header->width;) {
            std::uint32_t same = 0;
            std::uint32_t changed = 0;
            if (!inflater.readCount(same) || !inflater.readCount(changed) || same + changed == 0 ||
                same > header->width - x || changed > header->width - x - same) {
                return std::nullopt;
            }
            for (const std::uint32_t end = x + same; x < end; ++x) {
                out[x] = reference != nullptr ? reference[x] | 0xFF000000u : 0xFF000000u;
            }
            for (const std::uint32_t end = x + changed; x < end; ++x) {
                if (!inflater.read(told, 3)) {
                    return std::nullopt;
                }
                out[x] =
                    reference != nullptr ? addBytes(reference[x], difference(told)) : difference(told) | 0xFF000000u;
            }
        }
    }
    if (!inflater.endsHere()) {
        return std::nullopt;
    }
    return surface;
}

}  // namespace VSTGUI
