// What the fuzz targets share: a failed promise reported as a crash that
// libFuzzer keeps the input of, a host that answers only its version, and
// settings folders inside the build tree.
#pragma once

#include "platform/vst/aeffect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Prints where and what, then aborts.
#define FUZZ_CHECK(condition)                                                   \
    do {                                                                        \
        if (!(condition)) {                                                     \
            ::quorval::fuzz::reportFailedCheck(__FILE__, __LINE__, #condition); \
        }                                                                       \
    } while (false)

namespace quorval::fuzz {

[[noreturn]] void reportFailedCheck(const char* file, int line, const char* condition);

// Answers audioMasterVersion with 2400 and everything else with 0.
VstIntPtr quietHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// Points HOME and XDG_CONFIG_HOME at a folder of its own beside the running
// program (which lives in the build tree) and answers the settings folder
// inside it, created; every settings file of the run lands there.
std::string useSettingsBesideProgram(std::string_view targetName);

// False when a small file cannot be written and flushed in `folder` (a full
// disk, say): a store that failed there was right to fail quietly.
bool folderTakesWrites(const std::string& folder);

// The input as bytes or as text.
inline std::span<const std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size) { return {data, size}; }
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A command line from the input: its bytes split at zero bytes, one
// argument a piece; no bytes are no arguments.
inline std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    const std::string_view text = textOf(data, size);
    for (std::size_t start = 0; !text.empty() && start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// A C string's length within `capacity` bytes, or capacity when no zero is there.
std::size_t terminatedLength(const char* text, std::size_t capacity);

}  // namespace quorval::fuzz
