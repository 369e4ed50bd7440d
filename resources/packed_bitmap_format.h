// The form in which the editor's bitmaps are stored in the modules, shared by
// the build step that packs them and the toolkit that unpacks them.
//
// A packed bitmap is a header followed by one zlib stream. The stream holds
// the picture's rows from top to bottom. Each row is a predictor byte, then
// the row's differences from the row the predictor names: per pixel the three
// bytes blue - green, green, red - green (mod 256), each less the same byte
// of the reference pixel (mod 256). The row's pixels are told as runs: a
// count of pixels that equal their reference pixels, a count of pixels that
// follow with their three bytes each, again and again until the row is full
// (counts as unsigned LEB128, seven bits a byte, low bits first; never both 0).
//
// Taking the green away makes the grey plate's bytes small; the predictors
// let a film strip's frame be told as its difference from an earlier frame,
// which deflate's 32 KiB window cannot reach, and a control's frame over the
// panel as its difference from the panel at its place; the runs spare the
// unpacking from inflating the many unchanged pixels one byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace packed_bitmap {

// All fields little-endian 32-bit, at these offsets.
inline constexpr unsigned char kMagic[4] = {'Q', 'P', 'B', '1'};
inline constexpr std::size_t kWidthAt = 4;
inline constexpr std::size_t kHeightAt = 8;
inline constexpr std::size_t kFrameHeightAt = 12;  // divides the height; the height for a single picture
inline constexpr std::size_t kBaseIdAt = 16;       // resource number of the base picture, 0 for none
inline constexpr std::size_t kBaseXAt = 20;        // where the picture's frames lie on the base picture
inline constexpr std::size_t kBaseYAt = 24;
inline constexpr std::size_t kHeaderSize = 28;

inline constexpr std::uint32_t kMaxSide = 32768;

// Predictor bytes: 0 none; 1 to 254 the same row of the frame that many
// frames earlier; kFromBase the base picture's row at (base x, base y + the
// row's place within its frame).
inline constexpr unsigned char kNoPrediction = 0;
inline constexpr unsigned char kMaxFramesBack = 254;
inline constexpr unsigned char kFromBase = 255;

// A run count takes at most this many bytes (a row is at most kMaxSide pixels).
inline constexpr int kMaxCountBytes = 3;

inline std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

inline void writeU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

}  // namespace packed_bitmap
