#include "tools/jack/standalone_state.h"

#include "platform/os/file_settings_store.h"
#include "platform/os/settings_text.h"
#include "platform/os/whole_file_io.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
#include <vector>

namespace {
constexpr char kFormatVersion[] = "1";
// A state file holds 33 programs of 13 short lines; anything far larger is not one.
constexpr std::size_t kLargestStateFile = 1 << 20;

std::string programField(int program, const char* what) {
    char text[32];
    std::snprintf(text, sizeof text, "program %2d %s", program, what);
    return text;
}

std::string parameterField(int program, int parameter) {
    char text[32];
    std::snprintf(text, sizeof text, "program %2d param %2d", program, parameter);
    return text;
}

quorval::SettingsValue textValue(std::string name, std::string text) {
    return {std::move(name), quorval::SettingsValueType::text, std::move(text)};
}

quorval::SettingsValue floatValue(std::string name, float value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return {std::move(name), quorval::SettingsValueType::binary, std::move(bytes)};
}

bool fail(std::string* problem, std::string reason) {
    if (problem != nullptr) {
        *problem = std::move(reason);
    }
    return false;
}

// A whole decimal number in text without sign, spaces or leading zeros.
std::optional<int> wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

bool isSafeFileNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}
}  // namespace

std::string formatStandaloneState(const StandaloneState& state) {
    std::vector<quorval::SettingsValue> values;
    values.push_back(textValue("format", kFormatVersion));
    values.push_back(textValue("selected", std::to_string(state.selectedProgram)));
    for (int program = 0; program < StandaloneState::kPrograms; ++program) {
        const ProgramState& entry = state.programs[static_cast<std::size_t>(program)];
        values.push_back(textValue(programField(program, "name"), entry.name));
        for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
            values.push_back(
                floatValue(parameterField(program, parameter), entry.values[static_cast<std::size_t>(parameter)]));
        }
    }
    return quorval::formatSettings("quorval-jack state", values);
}

std::optional<StandaloneState> parseStandaloneState(std::string_view text, std::string* problem) {
    const std::optional<std::vector<quorval::SettingsValue>> parsed = quorval::parseSettings(text);
    if (!parsed) {
        fail(problem, "a line is damaged");
        return std::nullopt;
    }
    std::map<std::string, const quorval::SettingsValue*> byName;
    for (const quorval::SettingsValue& value : *parsed) {
        byName[value.name] = &value;
    }
    const auto find = [&](const std::string& name, quorval::SettingsValueType type) -> const quorval::SettingsValue* {
        const auto found = byName.find(name);
        return found != byName.end() && found->second->type == type ? found->second : nullptr;
    };
    const quorval::SettingsValue* format = find("format", quorval::SettingsValueType::text);
    if (format == nullptr || format->data != kFormatVersion) {
        fail(problem, format == nullptr ? "it names no format" : "it is of another format (" + format->data + ")");
        return std::nullopt;
    }
    StandaloneState state;
    const quorval::SettingsValue* selected = find("selected", quorval::SettingsValueType::text);
    const std::optional<int> selection = selected != nullptr ? wholeNumber(selected->data) : std::nullopt;
    if (!selection || *selection >= StandaloneState::kPrograms) {
        fail(problem, "the selected program is missing or not one of the programs");
        return std::nullopt;
    }
    state.selectedProgram = *selection;
    for (int program = 0; program < StandaloneState::kPrograms; ++program) {
        ProgramState& entry = state.programs[static_cast<std::size_t>(program)];
        const quorval::SettingsValue* name = find(programField(program, "name"), quorval::SettingsValueType::text);
        if (name == nullptr) {
            fail(problem, "the name of program " + std::to_string(program) + " is missing");
            return std::nullopt;
        }
        entry.name = name->data;
        for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
            const quorval::SettingsValue* value =
                find(parameterField(program, parameter), quorval::SettingsValueType::binary);
            float number = 0.0f;
            if (value == nullptr || value->data.size() != sizeof number) {
                fail(problem, "value " + std::to_string(parameter) + " of program " + std::to_string(program) +
                                  " is missing or not a number");
                return std::nullopt;
            }
            std::memcpy(&number, value->data.data(), sizeof number);
            if (!(number >= 0.0f && number <= 1.0f)) {
                fail(problem, "value " + std::to_string(parameter) + " of program " + std::to_string(program) +
                                  " lies outside 0 to 1");
                return std::nullopt;
            }
            entry.values[static_cast<std::size_t>(parameter)] = number;
        }
    }
    return state;
}

std::string stateFileForClient(const std::string& clientName) {
    const std::string folder = quorval::defaultSettingsFolder();
    if (folder.empty()) {
        return {};
    }
    std::string file;
    for (const char c : clientName) {
        const auto byte = static_cast<unsigned char>(c);
        if (isSafeFileNameByte(byte)) {
            file.push_back(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            file += escaped;
        }
    }
    // "." and ".." name folders, not files.
    if (file.find_first_not_of('.') == std::string::npos) {
        file.insert(0, "%2E");
        file.erase(3, 1);
    }
    return folder + "/jack/" + file + ".state";
}

StateLoad loadStandaloneState(const std::string& path, StandaloneState& state, std::string& problem) {
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        return StateLoad::missing;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        problem = "it is not a regular file";
        return StateLoad::damaged;
    }
    errno = 0;
    const std::optional<std::vector<std::uint8_t>> bytes = quorval::readFileBytes(path, kLargestStateFile + 1);
    if (!bytes) {
        problem = errno != 0 ? std::strerror(errno) : "it cannot be read";
        return StateLoad::damaged;
    }
    if (bytes->size() > kLargestStateFile) {
        problem = "it is far too large for a state file";
        return StateLoad::damaged;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::optional<StandaloneState> parsed = parseStandaloneState(text, &problem);
    if (!parsed) {
        return StateLoad::damaged;
    }
    state = *parsed;
    return StateLoad::loaded;
}

bool saveStandaloneState(const std::string& path, const StandaloneState& state, std::string& problem) {
    std::error_code status;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, status);
        if (status) {
            problem = "cannot make the folder " + folder.string() + ": " + status.message();
            return false;
        }
    }
    const std::string text = formatStandaloneState(state);
    errno = 0;
    if (!quorval::writeFileAtomically(path,
                                      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
        problem = errno != 0 ? std::strerror(errno) : "it could not be written";
        return false;
    }
    return true;
}
