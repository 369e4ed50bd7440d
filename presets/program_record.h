// The 72-byte program record shared by preset and bank files: a 24-byte name
// field (zero-terminated unless the name fills it) and twelve little-endian
// single-precision values. Also the five-byte header both files start with.
#pragma once

#include "presets/cprogram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorval {

inline constexpr std::size_t kHeaderSize = 5;
inline constexpr std::size_t kNameFieldSize = 24;
inline constexpr std::size_t kRecordSize = kNameFieldSize + 4 * kNumParameters;  // 72
inline constexpr std::uint8_t kPresetKind = 0x21;                                // '!'
inline constexpr std::uint8_t kBankKind = 0x37;                                  // '7'

// A program as read from a file. The name is always terminated; the values
// are always numbers in [0, 1], so nothing read can put NaN into the engine.
struct ProgramRecord {
    std::array<char, kNameFieldSize + 1> name{};
    std::array<float, kNumParameters> values{};
};

// Writes the record of `program` into exactly kRecordSize bytes.
void encodeProgramRecord(const CProgram& program, std::span<std::uint8_t, kRecordSize> out);

// Reads the name field at the start of `field` (24 bytes).
std::array<char, kNameFieldSize + 1> decodeNameField(std::span<const std::uint8_t, kNameFieldSize> field);

// Reads a whole record; values are clamped to [0, 1], and one that is not a
// finite number takes the parameter's default.
ProgramRecord decodeProgramRecord(std::span<const std::uint8_t, kRecordSize> in);

// V, Q, R, K (our identifier 'KRQV' little-endian) followed by the kind byte.
void encodeHeader(std::uint8_t kind, std::span<std::uint8_t, kHeaderSize> out);

// True when the first four bytes are the identifier in either byte order.
// Fewer than four bytes never match.
bool hasOurMagic(std::span<const std::uint8_t> file);

}  // namespace quorval
