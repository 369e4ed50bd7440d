#include "presets/preset_file.h"

namespace quorval {

const char* PresetReadResult::errorMessage() const {
    switch (status) {
        case Status::ok: return nullptr;
        case Status::invalidMagic: return "Error #01: Invalid preset file!";
        case Status::notAPreset: return "Error #02: Not a preset file!";
        case Status::tooShort: return "Error #03: Preset file is too short!";
    }
    return nullptr;
}

std::string PresetReadResult::reason() const {
    switch (status) {
        case Status::ok: return {};
        case Status::invalidMagic:
            return fileSize == 0 ? "the file is empty" : "it does not start as a KRV preset or bank file does";
        case Status::notAPreset:
            return fileSize < kHeaderSize ? "the file ends after its first " + std::to_string(fileSize) + " bytes"
                                          : "its kind byte says it is not a preset";
        case Status::tooShort:
            return "the file has " + std::to_string(fileSize) + " bytes; a preset file has " +
                   std::to_string(kPresetFileSize);
    }
    return {};
}

std::array<std::uint8_t, kPresetFileSize> writePresetFile(const CProgram& program) {
    std::array<std::uint8_t, kPresetFileSize> file{};
    const std::span<std::uint8_t, kPresetFileSize> bytes(file);
    encodeHeader(kPresetKind, bytes.first<kHeaderSize>());
    // The record takes bytes 5 to 76, directly after the header, so no byte of the file is left
    // unwritten.
    encodeProgramRecord(program, bytes.subspan<kHeaderSize, kRecordSize>());
    return file;
}

PresetReadResult readPresetFile(std::span<const std::uint8_t> file) {
    PresetReadResult result;
    result.fileSize = file.size();
    // The checks keep the order of the header: an unknown start is reported
    // before a wrong kind, and a missing kind byte counts as a wrong kind.
    if (!hasOurMagic(file)) {
        result.status = PresetReadResult::Status::invalidMagic;
        return result;
    }
    if (file.size() < kHeaderSize || file[4] != kPresetKind) {
        result.status = PresetReadResult::Status::notAPreset;
        return result;
    }
    if (file.size() == kNameOnlyPresetFileSize) {
        result.nameOnly = true;
        result.program.name = decodeNameField(file.subspan<kHeaderSize, kNameFieldSize>());
        result.status = PresetReadResult::Status::ok;
        return result;
    }
    if (file.size() < kPresetFileSize) {
        result.status = PresetReadResult::Status::tooShort;
        return result;
    }
    result.program = decodeProgramRecord(file.subspan<kHeaderSize, kRecordSize>());
    result.status = PresetReadResult::Status::ok;
    return result;
}

void applyPreset(const PresetReadResult& result, CProgram& program) {
    if (!result.ok()) {
        return;
    }
    program.setName(result.program.name.data());
    // The values still hold their default zeros here; storing them would set all twelve parameters
    // to 0.
    if (result.nameOnly) {
        return;
    }
    for (int k = 0; k < kNumParameters; ++k) {
        program.setParameter(k, result.program.values[static_cast<std::size_t>(k)]);
    }
}

}  // namespace quorval
