// The bank file (".krb"): the header with kind '7' and the records of all 33
// programs, 2381 bytes. Reading and writing work on bytes only.
#pragma once

#include "presets/program_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorval {

inline constexpr std::size_t kBankPrograms = 33;
inline constexpr std::size_t kBankFileSize = kHeaderSize + kBankPrograms * kRecordSize;  // 2381
// A file of exactly this length holds only names: 32 name fields straight
// after the header, for programs 0 to 31.
inline constexpr std::size_t kNamesOnlyBankFileSize = 4325;
inline constexpr std::size_t kNamesOnlyBankPrograms = 32;

struct BankReadResult {
    enum class Status { ok, invalidMagic, notABank, tooShort };

    Status status = Status::invalidMagic;
    // Programs 0 upwards: 33 records, or 32 for the names-only reading.
    std::vector<ProgramRecord> programs;
    bool namesOnly = false;  // values carry nothing

    bool ok() const { return status == Status::ok; }
    std::size_t fileSize = 0;  // the length of the file read

    // The text of the message box for a refused file, nullptr when ok.
    const char* errorMessage() const;
    // What is wrong with a refused file, for the message's second line
    // ("the file is empty"); empty when ok.
    std::string reason() const;
};

std::array<std::uint8_t, kBankFileSize> writeBankFile(std::span<const CProgram, kBankPrograms> programs);

// Bytes beyond the layout are ignored.
BankReadResult readBankFile(std::span<const std::uint8_t> file);

// Stores an accepted reading into the table: names, and values unless names
// only; programs the reading does not cover keep their contents.
void applyBank(const BankReadResult& result, std::span<CProgram, kBankPrograms> programs);

}  // namespace quorval
