// quorval-pack-bitmap OUTPUT FRAMES PICTURE.bmp [BASE_ID BASE.bmp]
//
// Packs one of the editor's bitmaps (a film strip of FRAMES frames stacked
// vertically, 1 for a single picture) into OUTPUT, in the form of
// resources/packed_bitmap_format.h. With a base picture, the strip's frames
// may be told as differences from the base where its first frame lies on it.
// OUTPUT is written whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "resources/packed_bitmap_format.h"
#include "resources/packer/bmp_file.h"
#include "resources/packer/frame_predictor.h"

namespace {

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib could not pack the picture");
    }
    return out;
}

int parseCount(const char* text, const char* what, long largest) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > largest) {
        throw std::runtime_error(std::string("not a valid ") + what + ": " + text);
    }
    return static_cast<int>(value);
}

void writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& header,
                const std::vector<std::uint8_t>& body) {
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error(path.string() + ": cannot be written");
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(path.string() + ": cannot be written: " + renameError.message());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s OUTPUT FRAMES PICTURE.bmp [BASE_ID BASE.bmp]\n", argv[0]);
        return 2;
    }
    try {
        const int frames = parseCount(argv[2], "frame count", packed_bitmap::kMaxSide);
        const BgrPicture picture = readBmpFile(argv[3]);
        if (picture.height % frames != 0) {
            throw std::runtime_error(std::string(argv[3]) + ": its height is no whole number of " + argv[2] +
                                     " frames");
        }
        const int frameHeight = picture.height / frames;
        std::uint32_t baseId = 0;
        BgrPicture base;
        std::optional<BasePlace> place;
        if (argc == 6) {
            baseId = static_cast<std::uint32_t>(parseCount(argv[4], "base resource number", 0x7FFFFFFF));
            base = readBmpFile(argv[5]);
            place = findFirstFrameOn(picture, frameHeight, base);
        }
        std::vector<std::uint8_t> header(packed_bitmap::kHeaderSize);
        std::copy(std::begin(packed_bitmap::kMagic), std::end(packed_bitmap::kMagic), header.begin());
        packed_bitmap::writeU32(&header[packed_bitmap::kWidthAt], static_cast<std::uint32_t>(picture.width));
        packed_bitmap::writeU32(&header[packed_bitmap::kHeightAt], static_cast<std::uint32_t>(picture.height));
        packed_bitmap::writeU32(&header[packed_bitmap::kFrameHeightAt], static_cast<std::uint32_t>(frameHeight));
        packed_bitmap::writeU32(&header[packed_bitmap::kBaseIdAt], place ? baseId : 0);
        packed_bitmap::writeU32(&header[packed_bitmap::kBaseXAt], place ? static_cast<std::uint32_t>(place->x) : 0);
        packed_bitmap::writeU32(&header[packed_bitmap::kBaseYAt], place ? static_cast<std::uint32_t>(place->y) : 0);
        writeWhole(argv[1], header, deflated(predictedRows(picture, frameHeight, place)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorval-pack-bitmap: %s\n", e.what());
        return 1;
    }
}
