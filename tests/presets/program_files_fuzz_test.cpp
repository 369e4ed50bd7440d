// Both readers fed with many seeded mutations of valid files: no crash, and
// whatever they accept leaves every program with terminated names and values
// in [0, 1].
#include "presets/bank_file.h"
#include "presets/preset_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace quorval;

namespace {

using Bytes = std::vector<std::uint8_t>;

void expectSane(const CProgram& program) {
    char name[25];
    std::memset(name, 'x', sizeof name);
    program.getName(name);
    ASSERT_NE(nullptr, std::memchr(name, 0, sizeof name)) << "name not terminated";
    for (int k = 0; k < kNumParameters; ++k) {
        const float value = program.getParameter(k);
        ASSERT_FALSE(std::isnan(value)) << "value " << k;
        ASSERT_GE(value, 0.0f) << "value " << k;
        ASSERT_LE(value, 1.0f) << "value " << k;
    }
}

// The readers promise this of their records before anything is applied.
void expectSane(const ProgramRecord& record) {
    ASSERT_NE(nullptr, std::memchr(record.name.data(), 0, record.name.size())) << "name not terminated";
    for (const float value : record.values) {
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    }
}

Bytes mutated(Bytes file, std::mt19937& random) {
    std::uniform_int_distribution<int> choice(0, 5);
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int s = 0; s < steps; ++s) {
        switch (choice(random)) {
            case 0:  // lengths the readers tell apart, and their neighbours
            {
                static const std::size_t lengths[] = {0,   3,   4,    5,    28,   76,   77,   78,  148,
                                                      149, 150, 2380, 2381, 2382, 4324, 4325, 4326};
                file.resize(lengths[random() % std::size(lengths)], static_cast<std::uint8_t>(random()));
            } break;
            case 1: file.resize(random() % 5000, static_cast<std::uint8_t>(random())); break;
            case 2:  // a patterned float that is not a number, or out of range
                if (file.size() >= 4) {
                    static const std::uint32_t patterns[] = {0xFFFFFFFFu, 0x7FC00000u, 0x7F800000u, 0xFF800000u,
                                                             0x3FC00000u, 0xC0400000u, 0x00000001u, 0x80000000u};
                    const std::uint32_t bits = patterns[random() % std::size(patterns)];
                    const std::size_t at = random() % (file.size() - 3);
                    std::memcpy(file.data() + at, &bits, 4);
                }
                break;
            default:  // a few random bytes anywhere, header included
                for (int n = 0; n < 4 && !file.empty(); ++n) {
                    file[random() % file.size()] = static_cast<std::uint8_t>(random());
                }
                break;
        }
    }
    return file;
}

}  // namespace

TEST(ProgramFilesFuzz, MutatedFilesNeverYieldBadPrograms) {
    std::array<CProgram, kBankPrograms> table;
    for (std::size_t j = 0; j < table.size(); ++j) {
        table[j].setName(j % 2 ? "Exactly twenty-four char" : "Odd");
    }
    const auto presetFile = writePresetFile(table[3]);
    const auto bankFile = writeBankFile(table);
    const Bytes seeds[] = {Bytes(presetFile.begin(), presetFile.end()), Bytes(bankFile.begin(), bankFile.end())};

    std::mt19937 random(20261218u);
    int accepted = 0;
    for (int round = 0; round < 40000; ++round) {
        const Bytes file = mutated(seeds[round % 2], random);

        const PresetReadResult preset = readPresetFile(file);
        ASSERT_EQ(preset.ok(), preset.errorMessage() == nullptr);
        expectSane(preset.program);
        CProgram target;
        applyPreset(preset, target);
        expectSane(target);

        const BankReadResult bank = readBankFile(file);
        ASSERT_EQ(bank.ok(), bank.errorMessage() == nullptr);
        for (const ProgramRecord& record : bank.programs) {
            expectSane(record);
        }
        applyBank(bank, table);
        for (const CProgram& program : table) {
            expectSane(program);
        }
        if (HasFatalFailure()) {
            FAIL() << "round " << round << ", " << file.size() << " bytes";
        }
        accepted += preset.ok() + bank.ok();
    }
    // The loop must also have gone through the accepting paths, not only the
    // refusals.
    EXPECT_GT(accepted, 1000);
}
