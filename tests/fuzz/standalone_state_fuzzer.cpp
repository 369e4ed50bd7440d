// quorval-jack's state file on any bytes: either refused with its reason,
// or a state with its selection among the programs and every value in
// [0, 1], which written again reads back the same. The first line, taken
// as a client name, gives one plain file name in the settings folder that
// spells the name back.
#include "tests/fuzz/fuzz_support.h"
#include "tools/jack/standalone_state.h"

#include <bit>

namespace {

std::string settingsFolder;

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

void checkFileName(const std::string& clientName) {
    const std::string file = stateFileForClient(clientName);
    const std::string head = settingsFolder + "/jack/";
    const std::string tail = ".state";
    FUZZ_CHECK(file.size() > head.size() + tail.size() && file.compare(0, head.size(), head) == 0 &&
               file.compare(file.size() - tail.size(), tail.size(), tail) == 0);
    const std::string plain = file.substr(head.size(), file.size() - head.size() - tail.size());
    std::string spelled;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c == '%') {
            FUZZ_CHECK(i + 2 < plain.size());
            const int high = hexValue(plain[i + 1]);
            const int low = hexValue(plain[i + 2]);
            FUZZ_CHECK(high >= 0 && low >= 0);
            spelled += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.');
            spelled += c;
        }
    }
    FUZZ_CHECK(plain != "." && plain != "..");
    FUZZ_CHECK(spelled == clientName);
}

bool sameState(const StandaloneState& a, const StandaloneState& b) {
    if (a.selectedProgram != b.selectedProgram) {
        return false;
    }
    for (std::size_t program = 0; program < a.programs.size(); ++program) {
        if (a.programs[program].name != b.programs[program].name) {
            return false;
        }
        for (std::size_t k = 0; k < a.programs[program].values.size(); ++k) {
            if (std::bit_cast<std::uint32_t>(a.programs[program].values[k]) !=
                std::bit_cast<std::uint32_t>(b.programs[program].values[k])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settingsFolder = quorval::fuzz::useSettingsBesideProgram("standalone_state");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = quorval::fuzz::textOf(data, size);
    const std::string clientName(text.substr(0, text.find('\n')));
    if (!clientName.empty()) {
        checkFileName(clientName);
    }

    std::string problem;
    const std::optional<StandaloneState> state = parseStandaloneState(text, &problem);
    if (!state) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    FUZZ_CHECK(state->selectedProgram >= 0 && state->selectedProgram < StandaloneState::kPrograms);
    for (const ProgramState& program : state->programs) {
        FUZZ_CHECK(program.name.find('\0') == std::string::npos);
        for (const float value : program.values) {
            FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
        }
    }
    const std::optional<StandaloneState> again = parseStandaloneState(formatStandaloneState(*state), &problem);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameState(*state, *again));
    return 0;
}
