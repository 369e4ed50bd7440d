// PNG with "stored" (uncompressed) deflate blocks: no compression library
// needed, and snapshots are small enough that size does not matter.
#include "platform/vstgui/png_writer.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "platform/vstgui/cframe.h"

namespace VSTGUI {

namespace {

// Entry n is the CRC remainder of the single byte n, using the bit-reversed CRC-32 polynomial that
// PNG prescribes. The table is built on the first call and shared afterwards.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The inversion on entry undoes the one on exit, so passing an earlier result as crc continues
// that checksum over further data.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = crcTable()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

void putBe32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The checksum covers the type and the body but not the length, hence typeStart is taken after the
// length is written. It is an index because the inserts may reallocate out. type must have at
// least four characters.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
    putBe32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, crc32(out.data() + typeStart, body.size() + 4));
}

}  // namespace

// Builds the file from the inside out: rows with a filter byte each, those bytes in stored blocks,
// a zlib wrapper around them, then the chunks. A 2 by 2 surface gives (2 * 3 + 1) * 2 = 14 raw
// bytes.
std::vector<unsigned char> encodePng(const PixelSurface& surface) {
    const auto width = static_cast<std::uint32_t>(surface.width());
    const auto height = static_cast<std::uint32_t>(surface.height());
    std::vector<unsigned char> raw;
    raw.reserve((static_cast<std::size_t>(width) * 3 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const Pixel* line = surface.row(static_cast<CCoord>(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            raw.push_back(static_cast<unsigned char>(line[x] >> 16));
            raw.push_back(static_cast<unsigned char>(line[x] >> 8));
            raw.push_back(static_cast<unsigned char>(line[x]));
        }
    }

    // The zlib header: deflate with a 32K window. Read as one big-endian number it must be
    // divisible by 31, so the two bytes cannot be changed separately.
    std::vector<unsigned char> zlib{0x78, 0x01};
    std::size_t position = 0;
    // A stored block has a 16-bit length, so 70000 raw bytes become blocks of 65535 and 4465, only
    // the second marked as last. The length and its complement go low byte first, unlike PNG's own
    // numbers. The loop tests at the end so that empty input still gets its one final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - position);
        const bool last = position + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(length));
        zlib.push_back(static_cast<unsigned char>(length >> 8));
        zlib.push_back(static_cast<unsigned char>(~length));
        zlib.push_back(static_cast<unsigned char>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(position),
                    raw.begin() + static_cast<std::ptrdiff_t>(position + length));
        position += length;
    } while (position < raw.size());
    // Adler-32 of the raw bytes, not of the block headers; zlib wants it high byte first, after
    // the last block.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(zlib, (b << 16) | a);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBe32(header, width);
    putBe32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    // IHDR must be the first chunk and IEND, which has an empty body, the last.
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlib);
    putChunk(png, "IEND", {});
    return png;
}

bool writePngFile(const PixelSurface& surface, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::vector<unsigned char> png = encodePng(surface);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

bool writeFrameSnapshot(CFrame& frame, const std::string& path) {
    frame.idle();
    return writePngFile(frame.getSurface(), path);
}

}  // namespace VSTGUI
