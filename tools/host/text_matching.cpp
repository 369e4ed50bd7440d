#include "tools/host/text_matching.h"

#include <algorithm>
#include <cctype>

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool sameTextIgnoringCase(std::string_view typed, std::string_view shown) {
    const std::string a = trimmed(typed);
    const std::string b = trimmed(shown);
    // Both ends are given, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
