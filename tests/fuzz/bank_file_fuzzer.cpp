// The bank file reader on any bytes. What it accepts covers 33 programs (32
// names for the names-only length) with terminated names and values in
// [0, 1]; stored into a table and written again, it reads back to the same
// names and values. A refused file leaves the table as it was.
#include "presets/bank_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <array>
#include <cstring>

using namespace quorval;
using quorval::fuzz::bytesOf;

namespace {

using Table = std::array<CProgram, kBankPrograms>;

bool sameProgram(const CProgram& a, const CProgram& b) {
    for (int k = 0; k < kNumParameters; ++k) {
        if (a.getParameter(k) != b.getParameter(k)) {
            return false;
        }
    }
    return std::strcmp(a.name(), b.name()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const BankReadResult result = readBankFile(bytesOf(data, size));

    Table table;
    for (std::size_t j = 0; j < table.size(); ++j) {
        table[j].setParameter(static_cast<int>(j % kNumParameters), 0.25f);
    }
    const Table before = table;
    applyBank(result, table);
    if (!result.ok()) {
        FUZZ_CHECK(result.errorMessage() != nullptr);
        for (std::size_t j = 0; j < table.size(); ++j) {
            FUZZ_CHECK(sameProgram(table[j], before[j]));
        }
        return 0;
    }
    FUZZ_CHECK(result.errorMessage() == nullptr);
    FUZZ_CHECK(result.programs.size() == (result.namesOnly ? kNamesOnlyBankPrograms : kBankPrograms));
    for (std::size_t j = 0; j < table.size(); ++j) {
        if (j >= result.programs.size()) {
            FUZZ_CHECK(sameProgram(table[j], before[j]));
            continue;
        }
        const ProgramRecord& record = result.programs[j];
        FUZZ_CHECK(fuzz::terminatedLength(record.name.data(), record.name.size()) <= CProgram::kNameLength);
        FUZZ_CHECK(std::strcmp(table[j].name(), record.name.data()) == 0);
        for (int k = 0; k < kNumParameters; ++k) {
            const float value = record.values[std::size_t(k)];
            FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
            FUZZ_CHECK(table[j].getParameter(k) == (result.namesOnly ? before[j].getParameter(k) : value));
        }
    }

    const auto written = writeBankFile(table);
    const BankReadResult again = readBankFile(written);
    FUZZ_CHECK(again.ok() && !again.namesOnly && again.programs.size() == kBankPrograms);
    for (std::size_t j = 0; j < table.size(); ++j) {
        FUZZ_CHECK(std::strcmp(again.programs[j].name.data(), table[j].name()) == 0);
        for (int k = 0; k < kNumParameters; ++k) {
            FUZZ_CHECK(again.programs[j].values[std::size_t(k)] == table[j].getParameter(k));
        }
    }
    return 0;
}
