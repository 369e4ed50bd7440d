#include "platform/vst3/wide_text.h"

#include <cstring>

namespace vst3 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[i], advancing i; a malformed sequence
// takes one byte and gives U+FFFD.
char32_t decodeUtf8(const unsigned char* text, std::size_t& i) {
    const unsigned char lead = text[i];
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[i + static_cast<std::size_t>(k)];
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    i += static_cast<std::size_t>(extra) + 1;
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
}  // namespace

void copyToWide(const char* text, char16* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::size_t written = 0;
    if (text != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t i = 0; bytes[i] != 0;) {
            const char32_t code = decodeUtf8(bytes, i);
            const std::size_t units = code >= 0x10000 ? 2 : 1;
            if (written + units >= capacity) {
                break;
            }
            if (units == 2) {
                out[written++] = static_cast<char16>(0xD800 + ((code - 0x10000) >> 10));
                out[written++] = static_cast<char16>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                out[written++] = static_cast<char16>(code);
            }
        }
    }
    out[written] = 0;
}

std::string fromWide(const char16* text, std::size_t capacity) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

void copyToField(const char* text, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::memset(out, 0, capacity);
    if (text == nullptr) {
        return;
    }
    std::size_t length = std::strlen(text);
    if (length >= capacity) {
        length = capacity - 1;
        // Never leave half a character at the end.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(out, text, length);
}

}  // namespace vst3
