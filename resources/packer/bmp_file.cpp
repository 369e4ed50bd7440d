#include "resources/packer/bmp_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "resources/packed_bitmap_format.h"

namespace {

std::uint32_t le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }

}  // namespace

BgrPicture readBmpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be opened");
    }
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto fail = [&](const char* what) { return std::runtime_error(path + ": " + what); };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        throw fail("not a BMP file");
    }
    using packed_bitmap::readU32;
    const std::uint32_t pixelOffset = readU32(&file[10]);
    const auto width = static_cast<std::int32_t>(readU32(&file[18]));
    const auto rawHeight = static_cast<std::int32_t>(readU32(&file[22]));
    if (readU32(&file[14]) < 40 || le16(&file[28]) != 24 || readU32(&file[30]) != 0) {
        throw fail("not an uncompressed 24-bit BMP");
    }
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > packed_bitmap::kMaxSide ||
        height > packed_bitmap::kMaxSide) {
        throw fail("has no size or an impossible one");
    }
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (pixelOffset > file.size() || (file.size() - pixelOffset) / stride < static_cast<std::size_t>(height)) {
        throw fail("is truncated");
    }
    BgrPicture picture;
    picture.width = width;
    picture.height = static_cast<int>(height);
    picture.bytes.resize(static_cast<std::size_t>(width) * 3 * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const int sourceRow = topDown ? y : picture.height - 1 - y;
        std::memcpy(picture.bytes.data() + static_cast<std::size_t>(y) * width * 3,
                    &file[pixelOffset + static_cast<std::size_t>(sourceRow) * stride],
                    static_cast<std::size_t>(width) * 3);
    }
    return picture;
}
