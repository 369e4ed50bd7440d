// The preset file reader on any bytes. What it accepts carries a terminated
// name and values in [0, 1]; stored into a program and written again, it
// reads back to the same name and values. What it refuses it names, and it
// leaves the program as it was.
#include "presets/preset_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstring>

using namespace quorval;
using quorval::fuzz::bytesOf;

namespace {

void checkRecord(const ProgramRecord& record) {
    FUZZ_CHECK(fuzz::terminatedLength(record.name.data(), record.name.size()) <= CProgram::kNameLength);
    for (const float value : record.values) {
        FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PresetReadResult result = readPresetFile(bytesOf(data, size));

    CProgram program;
    const CProgram before = program;
    applyPreset(result, program);
    if (!result.ok()) {
        FUZZ_CHECK(result.errorMessage() != nullptr);
        FUZZ_CHECK(std::strcmp(program.name(), before.name()) == 0);
        for (int k = 0; k < kNumParameters; ++k) {
            FUZZ_CHECK(program.getParameter(k) == before.getParameter(k));
        }
        return 0;
    }
    FUZZ_CHECK(result.errorMessage() == nullptr);
    checkRecord(result.program);
    FUZZ_CHECK(std::strcmp(program.name(), result.program.name.data()) == 0);
    for (int k = 0; k < kNumParameters; ++k) {
        const float expected = result.nameOnly ? before.getParameter(k) : result.program.values[std::size_t(k)];
        FUZZ_CHECK(program.getParameter(k) == expected);
    }

    const auto written = writePresetFile(program);
    const PresetReadResult again = readPresetFile(written);
    FUZZ_CHECK(again.ok() && !again.nameOnly);
    FUZZ_CHECK(std::strcmp(again.program.name.data(), program.name()) == 0);
    for (int k = 0; k < kNumParameters; ++k) {
        FUZZ_CHECK(again.program.values[std::size_t(k)] == program.getParameter(k));
    }
    return 0;
}
