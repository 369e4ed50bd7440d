// The UTF-8 and Windows-1252 name helpers on any bytes: every text they
// make is valid UTF-8, a valid text comes through unchanged, a cut fits its
// field and ends at a character boundary, and caret steps stay inside the
// text and move.
#include "platform/os/utf8_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace quorval;

// Input: one byte giving a field size (0 to 63 bytes) and a caret
// position, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t field = data[0] & 0x3f;
    const std::string_view text = fuzz::textOf(data + 1, size - 1);
    const bool valid = isValidUtf8(text);

    std::size_t characters = 0;
    bool allValid = true;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = decodeUtf8At(text, at);
        FUZZ_CHECK(c.length >= 1 && c.length <= 4 && at + c.length <= text.size());
        FUZZ_CHECK(c.valid || (c.length == 1 && c.codePoint == kReplacementCharacter));
        allValid = allValid && c.valid;
        at += c.length;
        ++characters;
    }
    FUZZ_CHECK(allValid == valid);
    FUZZ_CHECK(decodeUtf8At(text, text.size()).length == 0);

    const std::u32string decoded = decodeUtf8(text);
    FUZZ_CHECK(decoded.size() == characters);
    const std::string encoded = encodeUtf8(decoded);
    FUZZ_CHECK(isValidUtf8(encoded));
    FUZZ_CHECK(!valid || encoded == text);

    const std::string fromWindows = windows1252ToUtf8(text);
    FUZZ_CHECK(isValidUtf8(fromWindows) && decodeUtf8(fromWindows).size() == text.size());
    const std::string shown = nameForDisplay(text);
    FUZZ_CHECK(isValidUtf8(shown) && (!valid || shown == text));
    const std::string display = utf8ForDisplay(text);
    FUZZ_CHECK(isValidUtf8(display) && (!valid || display == text));

    const std::size_t fitting = fittingPrefixLength(text, field);
    FUZZ_CHECK(fitting <= field && fitting <= text.size());
    FUZZ_CHECK(text.size() > field || fitting == text.size());
    const std::string_view cut = cutToFit(text, field);
    FUZZ_CHECK(cut.size() == fitting && cut.data() == text.data());
    if (valid) {
        FUZZ_CHECK(isValidUtf8(cut));
        FUZZ_CHECK(fitting == text.size() || fitting + decodeUtf8At(text, fitting).length > field);
    }
    // The cut name shown: valid UTF-8, whatever the stored bytes were.
    FUZZ_CHECK(isValidUtf8(nameForDisplay(cut)));

    if (text.size() >= 4) {
        const char32_t codePoint = static_cast<char32_t>(
            static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[1]) << 8 |
            static_cast<unsigned char>(text[2]) << 16 | static_cast<unsigned char>(text[3]) << 24);
        std::string one;
        appendUtf8(one, codePoint);
        FUZZ_CHECK(isValidUtf8(one));
        const bool encodable = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        FUZZ_CHECK(decodeUtf8(one) == std::u32string(1, encodable ? codePoint : kReplacementCharacter));
    }

    const std::size_t caret = text.empty() ? 0 : data[0] % (text.size() + 1);
    const std::size_t before = previousCharacterStart(text, caret);
    const std::size_t after = nextCharacterEnd(text, caret);
    FUZZ_CHECK(before <= caret && (caret == 0 || before < caret));
    FUZZ_CHECK(after >= caret && after <= text.size() && (caret == text.size() || after > caret));
    return 0;
}
