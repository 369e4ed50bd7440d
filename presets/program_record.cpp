#include "presets/program_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorval {

namespace {

constexpr std::array<std::uint8_t, 4> kMagicLittleEndian{'V', 'Q', 'R', 'K'};
constexpr std::array<std::uint8_t, 4> kMagicBigEndian{'K', 'R', 'Q', 'V'};

// A record read from a file holds nothing before: a value that is not a
// finite number takes the parameter's default.
float sanitised(std::size_t index, float value) {
    return storableParameterValue(value, kParameters[index].defaultValue);
}

}  // namespace

void encodeProgramRecord(const CProgram& program, std::span<std::uint8_t, kRecordSize> out) {
    std::array<char, CProgram::kNameLength + 1> name{};
    program.getName(name.data());
    // strlen below relies on a terminator, and getName is virtual, so the last byte is set here
    // whatever an override wrote.
    name.back() = 0;
    // Bytes after the terminating zero are written as zeros, so equal programs
    // give equal files.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    const std::size_t length = std::strlen(name.data());
    // A 24-character name fills the field and has no zero after it in the file.
    std::memcpy(out.data(), name.data(), length < kNameFieldSize ? length : kNameFieldSize);

    for (int k = 0; k < kNumParameters; ++k) {
        const auto bits = std::bit_cast<std::uint32_t>(program.getParameter(k));
        // For 1.0 the bits are 0x3F800000, written as 00 00 80 3F.
        std::uint8_t* at = out.data() + kNameFieldSize + 4 * static_cast<std::size_t>(k);
        at[0] = static_cast<std::uint8_t>(bits);
        at[1] = static_cast<std::uint8_t>(bits >> 8);
        at[2] = static_cast<std::uint8_t>(bits >> 16);
        at[3] = static_cast<std::uint8_t>(bits >> 24);
    }
}

std::array<char, kNameFieldSize + 1> decodeNameField(std::span<const std::uint8_t, kNameFieldSize> field) {
    std::array<char, kNameFieldSize + 1> name{};
    std::memcpy(name.data(), field.data(), kNameFieldSize);
    // The extra element ends a name that used all 24 bytes of its field.
    name.back() = 0;
    return name;
}

ProgramRecord decodeProgramRecord(std::span<const std::uint8_t, kRecordSize> in) {
    ProgramRecord record;
    record.name = decodeNameField(in.first<kNameFieldSize>());
    for (std::size_t k = 0; k < record.values.size(); ++k) {
        const std::uint8_t* at = in.data() + kNameFieldSize + 4 * k;
        const std::uint32_t bits = std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
                                   (std::uint32_t{at[3]} << 24);
        record.values[k] = sanitised(k, std::bit_cast<float>(bits));
    }
    return record;
}

void encodeHeader(std::uint8_t kind, std::span<std::uint8_t, kHeaderSize> out) {
    std::copy(kMagicLittleEndian.begin(), kMagicLittleEndian.end(), out.begin());
    out[4] = kind;
}

bool hasOurMagic(std::span<const std::uint8_t> file) {
    // first<4>() requires at least four bytes, so shorter input has to leave here.
    if (file.size() < 4) {
        return false;
    }
    const auto head = file.first<4>();
    return std::equal(head.begin(), head.end(), kMagicLittleEndian.begin()) ||
           std::equal(head.begin(), head.end(), kMagicBigEndian.begin());
}

}  // namespace quorval
