// The preset file (".krv"): the header with kind '!' and one program record,
// 77 bytes. Reading and writing work on bytes only; choosing and opening the
// file is the editor's business.
#pragma once

#include "presets/program_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quorval {

inline constexpr std::size_t kPresetFileSize = kHeaderSize + kRecordSize;  // 77
// A file of exactly this length carries a name we read, but no values.
inline constexpr std::size_t kNameOnlyPresetFileSize = 149;

struct PresetReadResult {
    enum class Status { ok, invalidMagic, notAPreset, tooShort };

    Status status = Status::invalidMagic;
    ProgramRecord program;  // valid when ok
    bool nameOnly = false;  // the 149-byte reading: program.values carry nothing

    bool ok() const { return status == Status::ok; }
    std::size_t fileSize = 0;  // the length of the file read

    // The text of the message box for a refused file, nullptr when ok.
    const char* errorMessage() const;
    // What is wrong with a refused file, for the message's second line
    // ("the file is empty"); empty when ok.
    std::string reason() const;
};

std::array<std::uint8_t, kPresetFileSize> writePresetFile(const CProgram& program);

// Bytes beyond the layout are ignored.
PresetReadResult readPresetFile(std::span<const std::uint8_t> file);

// Stores an accepted reading into `program`: the name, and the values unless
// the reading is name only. A refused reading changes nothing.
void applyPreset(const PresetReadResult& result, CProgram& program);

}  // namespace quorval
