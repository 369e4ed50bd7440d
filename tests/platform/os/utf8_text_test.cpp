// The UTF-8 helpers: what counts as a character, how older single-byte names
// read, and where names are cut.
#include "platform/os/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorval;

namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

}  // namespace

TEST(Utf8Text, EachSequenceDecodesToOneCharacterOrOneInvalidByte) {
    const std::vector<DecodeCase> cases{
        {"ASCII", "A", U'A', 1, true},
        {"two bytes", "\xD0\x92", U'\u0412', 2, true},
        {"three bytes", "\xE2\x98\x83", U'\u2603', 3, true},
        {"four bytes (emoji)", "\xF0\x9F\x8E\xB8", U'\U0001F3B8', 4, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
        {"stray continuation byte", "\x80", kReplacementCharacter, 1, false},
        {"overlong two-byte form", "\xC0\x80", kReplacementCharacter, 1, false},
        {"overlong three-byte form", "\xE0\x80\x80", kReplacementCharacter, 1, false},
        {"surrogate", "\xED\xA0\x80", kReplacementCharacter, 1, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacementCharacter, 1, false},
        {"lead byte F5", "\xF5\x80\x80\x80", kReplacementCharacter, 1, false},
        {"cut short at the end", "\xE2\x98", kReplacementCharacter, 1, false},
        {"cut short by ASCII",
         "\xE2"
         "A",
         kReplacementCharacter, 1, false},
        {"Windows-1252 e acute", "\xE9", kReplacementCharacter, 1, false},
    };
    for (const DecodeCase& c : cases) {
        const Utf8Character character = decodeUtf8At(c.bytes, 0);
        EXPECT_EQ(character.codePoint, c.codePoint) << c.what;
        EXPECT_EQ(character.length, c.length) << c.what;
        EXPECT_EQ(character.valid, c.valid) << c.what;
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid && c.length == c.bytes.size()) << c.what;
    }
    EXPECT_EQ(decodeUtf8At("A", 1).length, 0u) << "past the end";
}

TEST(Utf8Text, EncodingAndDecodingRoundTripAtEveryLengthBoundary) {
    const std::u32string codePoints{0x0,    0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                                    0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    const std::string text = encodeUtf8(codePoints);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(decodeUtf8(text), codePoints);
    // What cannot be encoded becomes the replacement character.
    EXPECT_EQ(encodeUtf8(U"\xD800"), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

TEST(Utf8Text, OlderSingleByteNamesReadAsWindows1252) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"Plain", "Plain"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80 20", "\xE2\x82\xAC 20"},                        // euro sign
        {"\x93Quoted\x94", "\xE2\x80\x9CQuoted\xE2\x80\x9D"},  // curly quotes
        {"\x9F", "\xC5\xB8"},                                  // Y diaeresis
        {"\x81", "\xC2\x81"},                                  // undefined: the control of that number
        {"\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB", "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB"},  // valid UTF-8 stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameForDisplay(c.stored), c.shown) << c.stored;
        EXPECT_TRUE(isValidUtf8(nameForDisplay(c.stored))) << c.stored;
    }
    // A file name of unknown origin shows a replacement mark for the bad byte.
    EXPECT_EQ(utf8ForDisplay("a\xE9z"), "a\xEF\xBF\xBDz");
}

TEST(Utf8Text, NamesAreCutAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t maxBytes;
        std::size_t kept;
    };
    const std::string cyrillic12 =
        "\xD0\x91\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0\xD0\x91\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0"
        "\xD0\x91\xD0\xBE";  // 12 letters, 24 bytes
    const std::vector<Case> cases{
        {"short enough", "Kick", 24, 4},
        {"ASCII cut", std::string(30, 'a'), 24, 24},
        {"exactly full of two-byte letters", cyrillic12, 24, 24},
        {"a two-byte letter over the edge", "a" + cyrillic12, 24, 23},
        {"an emoji over the edge", std::string(22, 'a') + "\xF0\x9F\x8E\xB8", 24, 22},
        {"an emoji exactly at the end", std::string(20, 'a') + "\xF0\x9F\x8E\xB8" + "z", 24, 24},
        {"CJK over the edge", std::string(23, 'a') + "\xE9\x9F\xB3", 24, 23},
        {"an older single-byte name", std::string(23, 'a') + "\xE9\xE9", 24, 24},
        {"nothing fits", "\xE9\x9F\xB3", 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittingPrefixLength(c.text, c.maxBytes), c.kept) << c.what;
        const std::string_view cut = cutToFit(c.text, c.maxBytes);
        EXPECT_EQ(cut.size(), c.kept) << c.what;
        EXPECT_EQ(isValidUtf8(cut), isValidUtf8(c.text)) << c.what << ": the cut made a broken sequence";
    }
}

TEST(Utf8Text, CaretStepsOverWholeCharactersBothWays) {
    // A, an invalid byte, a Cyrillic letter, a snowman, an emoji, z.
    const std::string text = "A\xE9\xD0\x92\xE2\x98\x83\xF0\x9F\x8E\xB8z";
    const std::vector<std::size_t> boundaries{0, 1, 2, 4, 7, 11, 12};
    std::vector<std::size_t> forward{0};
    for (std::size_t at = 0; at < text.size();) {
        at = nextCharacterEnd(text, at);
        forward.push_back(at);
    }
    EXPECT_EQ(forward, boundaries);
    std::vector<std::size_t> backward{text.size()};
    for (std::size_t at = text.size(); at > 0;) {
        at = previousCharacterStart(text, at);
        backward.insert(backward.begin(), at);
    }
    EXPECT_EQ(backward, boundaries);
    EXPECT_EQ(previousCharacterStart(text, 0), 0u);
    EXPECT_EQ(nextCharacterEnd(text, text.size()), text.size());
    EXPECT_EQ(previousCharacterStart(text, 99), 11u) << "a caret past the end is taken as the end";
    // Continuation bytes without a lead step back one byte at a time.
    EXPECT_EQ(previousCharacterStart("\x80\x80\x80\x80", 4), 3u);
}
