#include "platform/os/utf8_text.h"

#include <array>
#include <cstdint>

namespace quorval {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes 0x80 to 0x9F of Windows-1252; the other high bytes are Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

Utf8Character decodeUtf8At(std::string_view text, std::size_t at) {
    Utf8Character invalid{kReplacementCharacter, 1, false};
    if (at >= text.size()) {
        return Utf8Character{kReplacementCharacter, 0, false};
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return Utf8Character{lead, 1, true};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() - at < length) {
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) {
            return invalid;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return invalid;
    }
    return Utf8Character{codePoint, length, true};
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeUtf8At(text, at);
        if (!character.valid) {
            return false;
        }
        at += character.length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = kReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string codePoints;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeUtf8At(text, at);
        codePoints += character.codePoint;
        at += character.length;
    }
    return codePoints;
}

std::string encodeUtf8(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) {
        appendUtf8(text, codePoint);
    }
    return text;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        appendUtf8(text, value >= 0x80 && value < 0xA0 ? kWindows1252High[value - 0x80] : char32_t{value});
    }
    return text;
}

std::string nameForDisplay(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

std::string utf8ForDisplay(std::string_view bytes) { return encodeUtf8(decodeUtf8(bytes)); }

std::size_t fittingPrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    // Back to the start of the character that crosses the limit. Only the
    // bytes up to the end of that character decide, so a caller may pass a
    // view that ends anywhere after it.
    std::size_t end = maxBytes;
    for (int back = 0; back < 3 && end > 0 && isContinuation(static_cast<unsigned char>(text[end])); ++back) {
        --end;
    }
    if (end == maxBytes) {
        return end;
    }
    const bool utf8 = decodeUtf8At(text, end).valid && isValidUtf8(text.substr(0, end));
    return utf8 ? end : maxBytes;
}

std::string_view cutToFit(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, fittingPrefixLength(text, maxBytes));
}

std::size_t previousCharacterStart(std::string_view text, std::size_t at) {
    if (at > text.size()) {
        at = text.size();
    }
    if (at == 0) {
        return 0;
    }
    // Step back over up to three continuation bytes, then check that the
    // sequence found really spans up to `at`; otherwise the byte before is a
    // character of its own.
    std::size_t start = at - 1;
    for (int back = 0; back < 3 && start > 0 && isContinuation(static_cast<unsigned char>(text[start])); ++back) {
        --start;
    }
    const Utf8Character character = decodeUtf8At(text, start);
    return start + character.length == at ? start : at - 1;
}

std::size_t nextCharacterEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    return at + decodeUtf8At(text, at).length;
}

}  // namespace quorval
