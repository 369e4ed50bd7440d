#include "platform/os/settings_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace quorval {

namespace {

constexpr std::string_view kSeparator = " = ";
constexpr char kHexDigits[] = "0123456789abcdef";

// Takes both letter cases, though only lower case is written. Callers must check for -1 before
// they combine two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The shortest decimal of a 4-byte float, when it gives the same bits back.
std::optional<std::string> exactFloatText(const std::string& bytes) {
    if (bytes.size() != sizeof(float)) {
        return std::nullopt;
    }
    float value;
    std::memcpy(&value, bytes.data(), sizeof value);
    // Infinities and NaNs fall through to hex, because parseFloat would refuse them.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (written.ec != std::errc{}) {
        return std::nullopt;
    }
    float back = 0.0f;
    const auto parsed = std::from_chars(buffer.data(), written.ptr, back);
    // Comparing bits rather than values tells -0 from 0 and proves that the text restores exactly
    // what was stored.
    if (parsed.ec != std::errc{} || parsed.ptr != written.ptr || std::memcmp(&back, &value, sizeof value) != 0) {
        return std::nullopt;
    }
    return std::string(buffer.data(), written.ptr);
}

// The high digit comes first, so byte 0xaf becomes "af". Reading each byte as unsigned keeps
// values from 0x80 up from giving a negative index into the digits.
void appendHex(std::string& out, const std::string& bytes) {
    for (unsigned char b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
}

// Keeps a string on one line, since a raw line break would split the entry. Bytes from 0x80 up
// pass unchanged, so UTF-8 text stays readable.
void appendEscaped(std::string& out, const std::string& text) {
    for (unsigned char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Byte 0x1b becomes \x1b. Two digits are written even for small values, because
                // parseEscaped reads exactly two.
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += kHexDigits[c >> 4];
                    out += kHexDigits[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

std::optional<std::string> parseFloat(std::string_view text) {
    float value = 0.0f;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the text: "1.5x" or a trailing blank is refused rather than read as
    // 1.5.
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::optional<std::string> parseHex(std::string_view text) {
    // Empty text passes and gives zero bytes, which is the form appendHex produces for an empty
    // value.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::optional<std::string> parseEscaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has nothing
        // to escape.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // For the four characters \x1b, i is 1 here and i + 2 is 3, the last valid index;
                // one digit fewer is refused.
                if (i + 2 >= text.size()) {
                    return std::nullopt;
                }
                const int high = hexValue(text[i + 1]);
                const int low = hexValue(text[i + 2]);
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                // Moves to the second digit; the loop's own increment then steps past it.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    // A text value ends at its first zero byte when it is read back.
    if (out.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return out;
}

std::optional<SettingsValue> parseLine(std::string_view line) {
    // The first separator ends the name, so the data may contain more of them: "note = text a = b"
    // gives the name "note" and the data "a = b".
    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    SettingsValue value;
    value.name = std::string(line.substr(0, separator));
    if (!isValidSettingsName(value.name)) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(separator + kSeparator.size());
    // The space after the type is required even when the data is empty, as in the "text " written
    // for an empty string.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view type = rest.substr(0, space);
    const std::string_view data = rest.substr(space + 1);
    std::optional<std::string> bytes;
    if (type == "float") {
        bytes = parseFloat(data);
    } else if (type == "hex") {
        bytes = parseHex(data);
    } else if (type == "text") {
        value.type = SettingsValueType::text;
        bytes = parseEscaped(data);
    }
    // An unknown type word leaves bytes unset and is refused here like bad data.
    if (!bytes) {
        return std::nullopt;
    }
    value.data = std::move(*bytes);
    return value;
}

}  // namespace

bool isValidSettingsName(std::string_view name) {
    // The length 3 is given because the set includes a zero byte, at which a plain literal would
    // end.
    return !name.empty() && name.front() != '#' && name.find(kSeparator) == std::string_view::npos &&
           name.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

// Names are written as they are, so each must already satisfy isValidSettingsName for the result
// to be readable.
std::string formatSettings(std::string_view title, const std::vector<SettingsValue>& values) {
    std::string out = "# KRV Quorval settings: ";
    // Escaping keeps a line break in the title from ending the comment line early.
    appendEscaped(out, std::string(title));
    out += '\n';
    for (const SettingsValue& value : values) {
        out += value.name;
        out += kSeparator;
        if (value.type == SettingsValueType::text) {
            out += "text ";
            appendEscaped(out, value.data);
        } else if (const std::optional<std::string> decimal = exactFloatText(value.data)) {
            out += "float ";
            out += *decimal;
        } else {
            out += "hex ";
            appendHex(out, value.data);
        }
        out += '\n';
    }
    return out;
}

std::optional<std::vector<SettingsValue>> parseSettings(std::string_view text) {
    // Every line ends in a line break: a file without its last one was cut
    // off while written, maybe in the middle of a number.
    if (!text.empty() && text.back() != '\n') {
        return std::nullopt;
    }
    std::vector<SettingsValue> values;
    // Where each name is in `values`: a search through them for every line
    // made a file of many distinct names take seconds.
    std::unordered_map<std::string, std::size_t> positions;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A file saved by a Windows editor ends its lines in CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::optional<SettingsValue> value = parseLine(line);
        if (!value) {
            return std::nullopt;
        }
        const auto [position, added] = positions.try_emplace(value->name, values.size());
        if (added) {
            values.push_back(std::move(*value));
        } else {
            values[position->second] = std::move(*value);
        }
    }
    return values;
}

}  // namespace quorval
