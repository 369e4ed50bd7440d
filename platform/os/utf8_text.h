// Text inside the program is UTF-8. These plain functions check, decode,
// encode and cut it, and read names from older files, which hold Windows-1252
// bytes, so those keep their look. None of them allocates more than its
// result, throws, or reads outside the view it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorval {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One character read from UTF-8: its code point and how many bytes it took.
// A byte that does not start a well-formed sequence (a stray continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF, a sequence cut
// short) is one invalid character of one byte: the replacement character.
struct Utf8Character {
    char32_t codePoint = kReplacementCharacter;
    std::size_t length = 0;  // 0 only at or past the end of the text
    bool valid = false;
};

// The character starting at byte `at`; length 0 when `at` is at or past the end.
Utf8Character decodeUtf8At(std::string_view text, std::size_t at);

bool isValidUtf8(std::string_view text);

// Appends the UTF-8 form of `codePoint`; a surrogate or a value above
// U+10FFFF appends the replacement character instead.
void appendUtf8(std::string& out, char32_t codePoint);

// Every character as a code point, an invalid byte as the replacement character.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as Windows itself converts them.
std::string windows1252ToUtf8(std::string_view bytes);

// A stored name as the user sees it: valid UTF-8 as it is, anything else (a
// name written by an older build) read as Windows-1252.
std::string nameForDisplay(std::string_view bytes);

// Text for showing where a name's origin is unknown (a file name on disk):
// valid characters as they are, each invalid byte as the replacement character.
std::string utf8ForDisplay(std::string_view bytes);

// The length of the longest start of `text` that fits in `maxBytes` and ends
// at a character boundary. Text that is not valid UTF-8 up to the end of the
// character crossing the limit is an older single-byte name, whose every byte
// is a character. Bytes beyond that character are never looked at, so
// maxBytes + 4 bytes of a longer text are enough to decide.
std::size_t fittingPrefixLength(std::string_view text, std::size_t maxBytes);

// `text` cut to fit in `maxBytes` at a character boundary.
std::string_view cutToFit(std::string_view text, std::size_t maxBytes);

// Caret movement inside UTF-8: the start of the character before `at`, and
// the end of the character that starts at `at`; both stay within the text.
std::size_t previousCharacterStart(std::string_view text, std::size_t at);
std::size_t nextCharacterEnd(std::string_view text, std::size_t at);

}  // namespace quorval
