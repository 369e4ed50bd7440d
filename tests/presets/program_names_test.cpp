// Program names in the 24-byte field: UTF-8 cut only at a character
// boundary by every setter, and names an older build wrote in its code page
// kept byte for byte through a load and a save.
#include "plugin/autocomp.h"
#include "presets/bank_file.h"
#include "presets/preset_file.h"
#include "tests/plugin/recording_host.h"
#include "platform/os/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorval;

namespace {

std::string nameOf(const CProgram& program) {
    char name[CProgram::kNameLength + 1];
    program.getName(name);
    return name;
}

}  // namespace

TEST(ProgramNames, EverySetterCutsAtACharacterBoundary) {
    const std::string cyrillic12 =
        "\xD0\x91\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0\xD0\x91\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0"
        "\xD0\x91\xD0\xBE";  // 12 letters, 24 bytes
    struct Case {
        std::string given;
        std::string kept;
    };
    const std::vector<Case> cases{
        {"\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB 1", "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB 1"},
        {cyrillic12, cyrillic12},
        {std::string(cyrillic12).append("\xD0\x91"), cyrillic12},
        {std::string("a").append(cyrillic12), std::string("a").append(cyrillic12, 0, 22)},
        {std::string(21, 'x') + "\xF0\x9F\x8E\xB8", std::string(21, 'x')},
        {std::string(30, 'k'), std::string(24, 'k')},
        {std::string(23, 'o') + "\xE9\xE9", std::string(23, 'o') + "\xE9"},  // an older single-byte name
    };
    RecordingHost host;
    AutoComp effect(&RecordingHost::callback);
    for (const Case& c : cases) {
        CProgram program;
        program.setName(c.given.c_str());
        EXPECT_EQ(nameOf(program), c.kept) << c.given;
        // The host's rename and the memory recall go through the effect.
        effect.setCurrentProgramName(c.given.c_str());
        EXPECT_EQ(nameOf(*effect.getProgramAt(0)), c.kept) << c.given;
        EXPECT_EQ(isValidUtf8(nameOf(program)), isValidUtf8(c.given)) << c.given;
    }
}

TEST(ProgramNames, AnOlderCodePageNameShowsAsWindows1252AndSavesUnchanged) {
    // "Café Müller" as an older build stored it.
    const std::string older = "Caf\xE9 M\xFCller \x80";
    std::array<CProgram, kBankPrograms> table;
    table[7].setName(older.c_str());
    const auto bank = writeBankFile(table);

    std::array<CProgram, kBankPrograms> loaded;
    const BankReadResult result = readBankFile(bank);
    ASSERT_TRUE(result.ok());
    applyBank(result, loaded);
    EXPECT_EQ(nameOf(loaded[7]), older) << "kept byte for byte";
    EXPECT_EQ(nameForDisplay(nameOf(loaded[7])), "Caf\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC");
    EXPECT_EQ(writeBankFile(loaded), bank) << "unchanged on disk";

    const auto preset = writePresetFile(loaded[7]);
    CProgram single;
    applyPreset(readPresetFile(preset), single);
    EXPECT_EQ(nameOf(single), older);
}
