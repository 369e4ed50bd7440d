// Reads the uncompressed 24-bit BMP files the artwork generator writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BgrPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // rows top to bottom, three bytes (blue, green, red) per pixel

    const std::uint8_t* row(int y) const { return bytes.data() + static_cast<std::size_t>(y) * width * 3; }
};

// Throws std::runtime_error naming the file and what is wrong with it.
BgrPicture readBmpFile(const std::string& path);
