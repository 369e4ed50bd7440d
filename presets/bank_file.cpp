#include "presets/bank_file.h"

namespace quorval {

const char* BankReadResult::errorMessage() const {
    switch (status) {
        case Status::ok: return nullptr;
        case Status::invalidMagic:
            // The same text as the preset reader's: both loaders say it.
            return "Error #01: Invalid preset file!";
        case Status::notABank: return "Not a bank file!";
        case Status::tooShort: return "Error #03: Bank file is too short!";
    }
    return nullptr;
}

std::string BankReadResult::reason() const {
    switch (status) {
        case Status::ok: return {};
        case Status::invalidMagic:
            return fileSize == 0 ? "the file is empty" : "it does not start as a KRV preset or bank file does";
        case Status::notABank:
            return fileSize < kHeaderSize ? "the file ends after its first " + std::to_string(fileSize) + " bytes"
                                          : "its kind byte says it is not a bank";
        case Status::tooShort:
            return "the file has " + std::to_string(fileSize) + " bytes; a bank file has " +
                   std::to_string(kBankFileSize);
    }
    return {};
}

std::array<std::uint8_t, kBankFileSize> writeBankFile(std::span<const CProgram, kBankPrograms> programs) {
    std::array<std::uint8_t, kBankFileSize> file{};
    const std::span<std::uint8_t> bytes(file);
    encodeHeader(kBankKind, bytes.first<kHeaderSize>());
    // Record j starts at byte 5 + 72 * j, so program 32 takes bytes 2309 to 2380 and fills the
    // file exactly.
    for (std::size_t j = 0; j < kBankPrograms; ++j) {
        encodeProgramRecord(programs[j], bytes.subspan(kHeaderSize + j * kRecordSize).first<kRecordSize>());
    }
    return file;
}

BankReadResult readBankFile(std::span<const std::uint8_t> file) {
    BankReadResult result;
    result.fileSize = file.size();
    if (!hasOurMagic(file)) {
        result.status = BankReadResult::Status::invalidMagic;
        return result;
    }
    if (file.size() < kHeaderSize || file[4] != kBankKind) {
        result.status = BankReadResult::Status::notABank;
        return result;
    }
    if (file.size() == kNamesOnlyBankFileSize) {
        result.namesOnly = true;
        result.programs.resize(kNamesOnlyBankPrograms);
        for (std::size_t j = 0; j < kNamesOnlyBankPrograms; ++j) {
            const auto field = file.subspan(kHeaderSize + j * kNameFieldSize).first<kNameFieldSize>();
            result.programs[j].name = decodeNameField(field);
        }
        result.status = BankReadResult::Status::ok;
        return result;
    }
    if (file.size() < kBankFileSize) {
        result.status = BankReadResult::Status::tooShort;
        return result;
    }
    result.programs.resize(kBankPrograms);
    for (std::size_t j = 0; j < kBankPrograms; ++j) {
        result.programs[j] = decodeProgramRecord(file.subspan(kHeaderSize + j * kRecordSize).first<kRecordSize>());
    }
    result.status = BankReadResult::Status::ok;
    return result;
}

void applyBank(const BankReadResult& result, std::span<CProgram, kBankPrograms> programs) {
    if (!result.ok()) {
        return;
    }
    // The list bounds the loop too, so a names-only reading with its 32 entries leaves program 32
    // as it was.
    for (std::size_t j = 0; j < result.programs.size() && j < kBankPrograms; ++j) {
        programs[j].setName(result.programs[j].name.data());
        if (result.namesOnly) {
            continue;
        }
        for (int k = 0; k < kNumParameters; ++k) {
            programs[j].setParameter(k, result.programs[j].values[static_cast<std::size_t>(k)]);
        }
    }
}

}  // namespace quorval
