// Preset and bank files: layout, both magic byte orders, the messages for
// foreign files, the reduced readings, short files and values that are out
// of range or not numbers.
#include "presets/bank_file.h"
#include "presets/preset_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace quorval;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a writer's fixed-size array into a vector, which the tests can cut, extend and patch
// before handing it to a reader.
template <std::size_t N>
Bytes toBytes(const std::array<std::uint8_t, N>& file) {
    return Bytes(file.begin(), file.end());
}

std::string nameOf(const CProgram& program) {
    // 24 characters and the terminating zero.
    char name[25];
    program.getName(name);
    return name;
}

// Writes the lowest byte first whatever the machine's own order, as the files do: 1.0f is
// 0x3F800000 and becomes 00 00 80 3F.
void putFloat(Bytes& file, std::size_t offset, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
        file[offset + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
}

// Gives programs different names and values, so that reading at a wrong offset shows. The values
// stay within 0 to 1: program 8 has 96/96 = 1 as value 0, and its value 1 wraps from 97 to 0.
std::array<CProgram, kBankPrograms> numberedTable() {
    std::array<CProgram, kBankPrograms> table;
    for (std::size_t j = 0; j < table.size(); ++j) {
        table[j].setName(("Program " + std::to_string(j)).c_str());
        for (int k = 0; k < kNumParameters; ++k) {
            table[j].setParameter(k, static_cast<float>((j * 12 + static_cast<std::size_t>(k)) % 97) / 96.0f);
        }
    }
    return table;
}

CProgram kickProgram() {
    CProgram kick;
    kick.setName("Kick");
    // The unnamed parameters 7, 9 and 11 are set as well, so a reader or writer that dropped them
    // would be caught.
    const float values[] = {1.0f, 0.0f, 0.5f, 0.0f, 0.3f, 0.5f, 0.133f, 0.25f, 0.0f, 0.75f, 0.0f, 1.0f};
    for (int k = 0; k < kNumParameters; ++k) {
        kick.setParameter(k, values[k]);
    }
    return kick;
}

// Compares exactly, with no tolerance: the files hold the bits of each float, so a round trip must
// not change any of them.
void expectSamePrograms(const CProgram& expected, const CProgram& actual) {
    EXPECT_EQ(nameOf(expected), nameOf(actual));
    for (int k = 0; k < kNumParameters; ++k) {
        EXPECT_EQ(expected.getParameter(k), actual.getParameter(k)) << "value " << k;
    }
}

}  // namespace

TEST(PresetFile, DefaultProgramHasTheDocumentedBytes) {
    CProgram program;
    program.setName("Default");
    const float values[] = {1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < kNumParameters; ++k) {
        program.setParameter(k, values[k]);
    }
    Bytes expected{'V', 'Q', 'R', 'K', 0x21, 'D', 'e', 'f', 'a', 'u', 'l', 't'};
    // Pads the name to its 24 bytes after the 5-byte header. "Default" leaves 17 zeros.
    expected.resize(5 + 24, 0);
    const std::uint8_t valueBytes[] = {0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0x00, 0x00, 0x00, 0x3F,
                                       0,    0,    0,    0,    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F};
    expected.insert(expected.end(), std::begin(valueBytes), std::end(valueBytes));
    // The table above covers six values and ends at byte 53. The other six are zero and take the
    // file to 5 + 24 + 12 * 4 = 77 bytes.
    expected.resize(77, 0);

    EXPECT_EQ(expected, toBytes(writePresetFile(program)));
}

TEST(PresetFile, ProgramWrittenFromOneLoadsIntoAnother) {
    const CProgram kick = kickProgram();
    const PresetReadResult result = readPresetFile(toBytes(writePresetFile(kick)));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.nameOnly);
    EXPECT_EQ(nullptr, result.errorMessage());

    CProgram target;
    // A name of its own shows that loading replaces the name along with the values.
    target.setName("CompressLite2");
    applyPreset(result, target);
    expectSamePrograms(kick, target);
}

TEST(BankFile, AllThirtyThreeProgramsSurviveARoundTrip) {
    auto table = numberedTable();
    table[7].setName("Exactly twenty-four char");  // fills the name field
    const auto file = writeBankFile(table);
    // A 5-byte header and 33 programs of 72 bytes each, 24 for the name and 48 for the values.
    ASSERT_EQ(2381u, file.size());
    // The fifth byte tells the two kinds of file apart: 0x37 for a bank, 0x21 for a preset.
    EXPECT_EQ(0x37, file[4]);

    const BankReadResult result = readBankFile(toBytes(file));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.namesOnly);

    std::array<CProgram, kBankPrograms> loaded;
    applyBank(result, loaded);
    for (std::size_t j = 0; j < kBankPrograms; ++j) {
        // The helper's failures would otherwise not say which program they belong to.
        SCOPED_TRACE(j);
        expectSamePrograms(table[j], loaded[j]);
    }
}

TEST(ProgramFiles, MagicIsAcceptedInEitherByteOrderAndWrittenLittleEndian) {
    const std::array<std::array<std::uint8_t, 4>, 2> accepted{{{'V', 'Q', 'R', 'K'}, {'K', 'R', 'Q', 'V'}}};
    for (const auto& magic : accepted) {
        Bytes preset = toBytes(writePresetFile(kickProgram()));
        Bytes bank = toBytes(writeBankFile(numberedTable()));
        // Replaces the four magic bytes and nothing else; the rest of the file stays as written.
        std::copy(magic.begin(), magic.end(), preset.begin());
        std::copy(magic.begin(), magic.end(), bank.begin());
        EXPECT_TRUE(readPresetFile(preset).ok()) << magic[0];
        EXPECT_TRUE(readBankFile(bank).ok()) << magic[0];
    }
    const Bytes written = toBytes(writeBankFile(numberedTable()));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Bytes{'V', 'Q', 'R', 'K'}), Bytes(written.begin(), written.begin() + 4));
}

TEST(ProgramFiles, ForeignFilesGetTheirMessages) {
    const Bytes preset = toBytes(writePresetFile(kickProgram()));
    const Bytes bank = toBytes(writeBankFile(numberedTable()));
    Bytes wrongOrder = preset;  // neither byte order: V, R, Q, K
    std::swap(wrongOrder[1], wrongOrder[2]);
    // Exactly as long as a bank, so the magic is the reason for refusing it and not the length.
    Bytes riff(2381, 0);
    std::memcpy(riff.data(), "RIFF", 4);

    struct Case {
        const char* what;
        Bytes file;
        const char* presetMessage;
        const char* bankMessage;
    };
    // The messages show the order of the checks: magic, then kind, then length. Four magic bytes
    // alone are reported as the wrong kind of file, not as too short. A null entry means that the
    // file is accepted.
    const Case cases[] = {
        {"preset", preset, nullptr, "Not a bank file!"},
        {"bank", bank, "Error #02: Not a preset file!", nullptr},
        {"scrambled magic", wrongOrder, "Error #01: Invalid preset file!", "Error #01: Invalid preset file!"},
        {"other format", riff, "Error #01: Invalid preset file!", "Error #01: Invalid preset file!"},
        {"empty", {}, "Error #01: Invalid preset file!", "Error #01: Invalid preset file!"},
        {"magic only", Bytes(preset.begin(), preset.begin() + 4), "Error #02: Not a preset file!", "Not a bank file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PresetReadResult asPreset = readPresetFile(c.file);
        const BankReadResult asBank = readBankFile(c.file);
        // EXPECT_STREQ accepts two null pointers as equal and fails if just one is null, so the
        // same line covers success and refusal.
        EXPECT_STREQ(c.presetMessage, asPreset.errorMessage());
        EXPECT_STREQ(c.bankMessage, asBank.errorMessage());
    }
}

TEST(ProgramFiles, NameOfTwentyFourCharactersHasNoZeroAndLongerNamesAreCut) {
    CProgram program;
    program.setName("ABCDEFGHIJKLMNOPQRSTUVWXyz");  // 26 characters, stored as 24
    const Bytes file = toBytes(writePresetFile(program));
    EXPECT_EQ('X', file[5 + 23]);
    // No zero in the whole field: a reader has to add the terminator itself instead of searching
    // for one, or it would run on into the values.
    EXPECT_EQ(0, std::count(file.begin() + 5, file.begin() + 29, 0));

    const PresetReadResult result = readPresetFile(file);
    ASSERT_TRUE(result.ok());
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWX", result.program.name.data());

    // Whatever follows the zero of a shorter name is not part of it.
    Bytes shortName = file;
    // Overwrites the D. The letters from E onwards stay in the field and must not reappear in the
    // name.
    shortName[5 + 3] = 0;
    EXPECT_STREQ("ABC", readPresetFile(shortName).program.name.data());
}

// A value that is not a finite number is no value: the record, which held
// nothing before, takes the parameter's default (Ratio, Time and
// Compression 0.5, Output and the spare ones 0).
TEST(ProgramFiles, ValuesOutOfRangeAreClampedAndNonNumbersTakeTheDefault) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float inFile[12] = {1.5f,
                              -3.0f,
                              inf,
                              -inf,
                              std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(),
                              std::bit_cast<float>(0xFFFFFFFFu),
                              0.25f,
                              1.0f,
                              0.0f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min()};
    const float stored[12] = {1.0f, 0.0f,  0.5f, 0.0f, 0.5f, 0.5f,
                              0.0f, 0.25f, 1.0f, 0.0f, 0.0f, std::numeric_limits<float>::denorm_min()};

    Bytes preset = toBytes(writePresetFile(CProgram()));
    Bytes bank = toBytes(writeBankFile(numberedTable()));
    for (std::size_t k = 0; k < 12; ++k) {
        putFloat(preset, 5 + 24 + 4 * k, inFile[k]);
        putFloat(bank, 5 + 32 * 72 + 24 + 4 * k, inFile[k]);  // program 32
    }
    CProgram fromPreset;
    applyPreset(readPresetFile(preset), fromPreset);
    std::array<CProgram, kBankPrograms> fromBank;
    applyBank(readBankFile(bank), fromBank);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(stored[k], fromPreset.getParameter(k)) << "preset value " << k;
        EXPECT_EQ(stored[k], fromBank[32].getParameter(k)) << "bank value " << k;
    }
}

TEST(BankFile, FileOf4325BytesRenamesProgramsZeroTo31Only) {
    // Uses the reversed magic, so the names-only reading is covered with that byte order too.
    Bytes file{'K', 'R', 'Q', 'V', 0x37};
    for (int j = 0; j < 32; ++j) {
        // Zeroed first, so the unused end of each 24-byte field is defined.
        char field[24] = {};
        std::snprintf(field, sizeof field, "Name %d", j);
        file.insert(file.end(), field, field + 24);
    }
    // The names end at 5 + 32 * 24 = 773. The length of 4325 selects this reading, and the 0xFF
    // filler would show if it were taken for names or values.
    file.resize(4325, 0xFF);  // the rest is not read

    const BankReadResult result = readBankFile(file);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.namesOnly);

    const auto before = numberedTable();
    auto table = numberedTable();
    applyBank(result, table);
    for (std::size_t j = 0; j < kBankPrograms; ++j) {
        SCOPED_TRACE(j);
        // Program 32 has no name in such a file and keeps "Program 32".
        EXPECT_EQ(j < 32 ? "Name " + std::to_string(j) : nameOf(before[j]), nameOf(table[j]));
        for (int k = 0; k < kNumParameters; ++k) {
            EXPECT_EQ(before[j].getParameter(k), table[j].getParameter(k));
        }
    }
}

TEST(PresetFile, FileOf149BytesRenamesOnly) {
    Bytes file = toBytes(writePresetFile(kickProgram()));
    // The first 77 bytes are still a complete preset with valid values, yet they must not be
    // applied: the length of 149 alone selects the name-only reading.
    file.resize(149, 0xFF);
    const PresetReadResult result = readPresetFile(file);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.nameOnly);

    CProgram target;
    // Never loaded, it supplies the default values that the target has to keep.
    const CProgram before;
    applyPreset(result, target);
    EXPECT_EQ("Kick", nameOf(target));
    for (int k = 0; k < kNumParameters; ++k) {
        EXPECT_EQ(before.getParameter(k), target.getParameter(k));
    }
}

TEST(ProgramFiles, BytesBeyondTheLayoutAreIgnored) {
    // One byte more than either layout, and one byte off each reduced length:
    // all of them are read in full.
    for (std::size_t length : {78u, 148u, 150u, 5000u}) {
        Bytes file = toBytes(writePresetFile(kickProgram()));
        // The filler is not zero, so a reader that took its data from the end of the file would
        // give wrong values.
        file.resize(length, 0xEE);
        const PresetReadResult result = readPresetFile(file);
        ASSERT_TRUE(result.ok()) << length;
        EXPECT_FALSE(result.nameOnly) << length;
        CProgram target;
        applyPreset(result, target);
        expectSamePrograms(kickProgram(), target);
    }
    for (std::size_t length : {2382u, 4324u, 4326u}) {
        Bytes file = toBytes(writeBankFile(numberedTable()));
        file.resize(length, 0xEE);
        const BankReadResult result = readBankFile(file);
        ASSERT_TRUE(result.ok()) << length;
        EXPECT_FALSE(result.namesOnly) << length;
        EXPECT_EQ(33u, result.programs.size());
    }
}

TEST(ProgramFiles, ShortFilesAreRefusedAndChangeNothing) {
    const Bytes preset = toBytes(writePresetFile(kickProgram()));
    const Bytes bank = toBytes(writeBankFile(numberedTable()));
    // The header alone, a name one byte short, a whole name without values, and one byte less than
    // a complete preset.
    for (std::size_t length : {5u, 28u, 29u, 76u}) {
        const PresetReadResult result = readPresetFile(Bytes(preset.begin(), preset.begin() + length));
        EXPECT_EQ(PresetReadResult::Status::tooShort, result.status) << length;
        EXPECT_STREQ("Error #03: Preset file is too short!", result.errorMessage());
        CProgram untouched;
        // Applies the refused result on purpose: it must leave the target as it was, name
        // included.
        applyPreset(result, untouched);
        expectSamePrograms(CProgram(), untouched);
    }
    // 77 bytes hold one whole program and 773 would hold the header and 32 names, but neither is
    // loaded in part. Names alone are read at a length of exactly 4325.
    for (std::size_t length : {5u, 77u, 773u, 2380u}) {
        const BankReadResult result = readBankFile(Bytes(bank.begin(), bank.begin() + length));
        EXPECT_EQ(BankReadResult::Status::tooShort, result.status) << length;
        EXPECT_STREQ("Error #03: Bank file is too short!", result.errorMessage());
        std::array<CProgram, kBankPrograms> untouched;
        applyBank(result, untouched);
        for (const CProgram& program : untouched) {
            expectSamePrograms(CProgram(), program);
        }
    }
}
