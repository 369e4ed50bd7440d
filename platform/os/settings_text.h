// The text form of one settings key, as the Linux backend keeps it in a file:
//
//   # KRV Quorval settings: MemoA
//   param  0 = float 1
//   name = text Kick Fattener
//
// one value a line, "<name> = <type> <data>". A 4-byte value that reads back
// bit for bit from its shortest decimal is "float"; any other binary value is
// "hex" (two digits a byte, NaN payloads included); strings are "text" with
// \\, \n, \r, \t and \xHH escapes. Lines starting with '#' and empty lines
// are ignored.
#pragma once

#include "platform/os/settings_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorval {

struct SettingsValue {
    std::string name;
    SettingsValueType type = SettingsValueType::binary;
    std::string data;  // the bytes; a text value without its terminating zero
};

// A name must be non-empty, free of line breaks and of " = ", and not start
// with '#'.
bool isValidSettingsName(std::string_view name);

std::string formatSettings(std::string_view title, const std::vector<SettingsValue>& values);

// Nothing when any line is malformed or the last one has no line break
// (a file cut off while written): a damaged file counts as missing. A later
// line of the same name replaces an earlier one.
std::optional<std::vector<SettingsValue>> parseSettings(std::string_view text);

}  // namespace quorval
