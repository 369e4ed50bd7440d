// The store's contract, the same for the registry and the file backend.
#include "platform/os/preferences.h"
#include "tests/platform/os/settings_sandbox.h"

#include <bit>
#include <cfloat>
#include <cstdint>

using namespace quorval;

namespace {

using StoreTest = SettingsSandbox;

TEST_F(StoreTest, FourByteValuesComeBackBitForBit) {
    // Kept as integers because float comparison would hide errors: -0 equals 0, and a NaN never
    // equals itself.
    const std::uint32_t patterns[] = {
        0x00000000u,  // 0
        0x80000000u,  // -0
        0x3f000000u,  // 0.5
        0xc1600000u,  // -14
        0x3f19999au,  // 0.6
        0x00000001u,  // smallest subnormal
        0x7f7fffffu,  // largest float
        0x3eaaaaabu,  // 1/3
        0x7f800000u,  // infinity
        0x7fc01234u,  // NaN with a payload
        0xc47a0000u,  // -1000
    };
    for (std::uint32_t bits : patterns) {
        SCOPED_TRACE(bits);
        // The same value is overwritten on every round, so a write that was silently dropped would
        // leave the previous pattern and fail.
        storeBytes(kMemoAKey, "param  0", &bits, sizeof bits);
        // A capacity of exactly four checks that a value just filling the buffer is accepted.
        const auto back = storedValue(kMemoAKey, "param  0", 4);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), 4u);
        std::uint32_t got;
        std::memcpy(&got, back->data(), sizeof got);
        EXPECT_EQ(got, bits);
    }
}

TEST_F(StoreTest, TextReadsBackWithItsTerminatorAndWritesKeepOtherValues) {
    // The sizes count the terminator: 4 + 1 for this name and 19 + 1 for the longer one below.
    storeBytes(kMemoBKey, "name", "Kick", 5, SettingsValueType::text);
    storeFloat(kMemoBKey, "param 11", 0.25f);
    // Replaces a short text with a longer one after another value was added, so that value must
    // survive the change of size.
    storeBytes(kMemoBKey, "name", "Snare Piccolo Top 2", 20, SettingsValueType::text);

    const auto name = storedValue(kMemoBKey, "name");
    ASSERT_TRUE(name);
    // The explicit count of 20 keeps the terminating zero in the comparison.
    EXPECT_EQ(std::string(name->begin(), name->end()), std::string("Snare Piccolo Top 2", 20));
    EXPECT_EQ(storedFloat(kMemoBKey, "param 11"), 0.25f);
}

TEST_F(StoreTest, MissingKeysAndValuesAreReportedMissing) {
    // Has to come before the first write, which creates the key.
    EXPECT_FALSE(settingsStore().openForReading(kMemoAKey));
    storeFloat(kMemoAKey, "param  3", 0.5f);
    EXPECT_FALSE(settingsStore().openForReading(kMemoBKey)) << "a write touches only its own key";
    EXPECT_FALSE(settingsStore().openForReading(kPreferencesKey));

    const auto key = settingsStore().openForReading(kMemoAKey);
    ASSERT_TRUE(key);
    float value = 0.0f;
    EXPECT_FALSE(key->read("param  4", &value, sizeof value));
    // One space here against two in the stored name.
    EXPECT_FALSE(key->read("param 3", &value, sizeof value)) << "names match exactly";
}

TEST_F(StoreTest, AValueLongerThanTheBufferIsMissingAndNothingIsWrittenPastIt) {
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    storeBytes(kMemoAKey, "param  0", eight, sizeof eight);

    const auto key = settingsStore().openForReading(kMemoAKey);
    ASSERT_TRUE(key);
    unsigned char buffer[8];
    // The filler 0xee does not occur among the stored bytes 1 to 8, so a changed byte is noticed.
    std::memset(buffer, 0xee, sizeof buffer);
    // Claims room for four bytes although the array has eight, so an overrun would land in memory
    // the test owns and can inspect. Bytes 0 to 3 are left unchecked.
    EXPECT_FALSE(key->read("param  0", buffer, 4));
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(buffer[i], 0xee) << "byte " << i;
    }
    // The same opened key still works after the refused read, and an exact fit succeeds.
    EXPECT_EQ(key->read("param  0", buffer, 8), std::optional<std::size_t>(8));
}

TEST_F(StoreTest, ReadingAndWritingNeedTheMatchingOpening) {
    const auto writer = settingsStore().openForWriting(kMemoAKey);
    ASSERT_TRUE(writer);
    float value = 0.5f;
    EXPECT_TRUE(writer->write("param  0", SettingsValueType::binary, &value, sizeof value));
    // Even a value just written through this key cannot be read through it; reading takes a
    // separate opening.
    EXPECT_FALSE(writer->read("param  0", &value, sizeof value));
    ASSERT_TRUE(writer->commit());

    const auto reader = settingsStore().openForReading(kMemoAKey);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->write("param  0", SettingsValueType::binary, &value, sizeof value));
    EXPECT_FALSE(reader->commit());
}

TEST_F(StoreTest, PreferencesFallBackUnlessExactlyOneFiniteFloatIsStored) {
    EXPECT_EQ(readPreference("VUreference", -1000.0f), -1000.0f) << "no Preferences key";

    // Zero means success for writePreference.
    ASSERT_EQ(writePreference("VUreference", -20.5f), 0);
    EXPECT_EQ(readPreference("VUreference", -1000.0f), -20.5f);
    // The key exists by now, so this is the case of a missing value, apart from the missing key
    // checked first.
    EXPECT_EQ(readPreference("PPMhold", 7.0f), 7.0f) << "value missing";

    const float nan = std::bit_cast<float>(0x7fc00000u);
    const float infinity = std::bit_cast<float>(0x7f800000u);
    // Values that are not finite are refused on writing. The read below returns its fallback of
    // 3.0, which shows that nothing reached the store.
    EXPECT_NE(writePreference("VUtimeConst", nan), 0);
    EXPECT_NE(writePreference("VUtimeConst", infinity), 0);
    EXPECT_EQ(readPreference("VUtimeConst", 3.0f), 3.0f) << "nothing was written";

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case damaged[] = {
        {"two bytes", {0x00, 0x41}},
        {"eight bytes", {0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f}},
        {"NaN", {0x00, 0x00, 0xc0, 0x7f}},
        {"infinity", {0x00, 0x00, 0x80, 0xff}},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        // Written as raw bytes, because writePreference would refuse the non-finite cases and can
        // only produce four-byte values.
        storeBytes(kPreferencesKey, "PPMrelease", c.bytes.data(), c.bytes.size());
        EXPECT_EQ(readPreference("PPMrelease", 0.125f), 0.125f);
    }
}

}  // namespace
