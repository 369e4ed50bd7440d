// The Windows backend: value types and sizes as the registry holds them,
// writes under HKEY_CURRENT_USER, and reading an older machine-wide key.
#include "plugin/autocomp.h"
#include "tests/support/raw_registry.h"
#include "tests/plugin/recording_host.h"
#include "platform/os/registry_settings_store.h"
#include "tests/platform/os/settings_sandbox.h"

#include <string>
#include <vector>

using namespace quorval;

namespace {

using RegistryStore = SettingsSandbox;

using RawValue = RawRegistryValue;

// Reads through the registry directly, not through the settings store, so the tests see the real
// type and size of a value.
RawValue rawValue(HKEY hive, const char* key, const char* name) {
    return readRawRegistryValue(hive, std::string(kRegistryProductPath) + "\\" + key, name);
}

// Creates the key if it is missing, or opens the existing one. For REG_SZ the size must count the
// terminating zero. A failed ASSERT leaves only this helper, and the calling test goes on.
void setRaw(HKEY hive, const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    const std::string path = std::string(kRegistryProductPath) + "\\" + key;
    ASSERT_EQ(
        RegCreateKeyExA(hive, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(opened);
}

TEST_F(RegistryStore, AStoredSlotIsBinaryFloatsAndAStringUnderTheCurrentUser) {
    RecordingHost host;
    AutoComp effect(&RecordingHost::callback);
    effect.selectProgram(13);
    // Edits one parameter after the program is selected, so the slot is compared with the effect's
    // current values, edit included.
    effect.setParameter(6, 0.75f);
    effect.storeMemoA();

    for (int i = 0; i < 12; ++i) {
        char name[16];
        // The number is padded to three places: 5 gives "param  5" with two spaces and 11 gives
        // "param 11". The spaces are part of the value name.
        std::snprintf(name, sizeof name, "param%3d", i);
        const RawValue value = rawValue(HKEY_CURRENT_USER, kMemoAKey, name);
        ASSERT_TRUE(value.found) << name;
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_BINARY)) << name;
        // Must hold before the four bytes are copied into a float below.
        ASSERT_EQ(value.data.size(), 4u) << name;
        float stored;
        std::memcpy(&stored, value.data.data(), 4);
        EXPECT_EQ(stored, effect.getParameter(i)) << name;
    }
    const RawValue name = rawValue(HKEY_CURRENT_USER, kMemoAKey, "name");
    EXPECT_EQ(name.type, static_cast<DWORD>(REG_SZ));
    // The text has 13 characters; the count of 14 takes in the literal's terminating zero, which
    // the registry value must hold too.
    EXPECT_EQ(name.data, std::string("Kick Fattener", 14)) << "length + 1 bytes";

    EXPECT_FALSE(rawValue(HKEY_LOCAL_MACHINE, kMemoAKey, "name").found) << "never the machine hive";
    // The test sets no preference itself; creating the effect wrote this one.
    EXPECT_EQ(rawValue(HKEY_CURRENT_USER, "Preferences", "VUreference").type, static_cast<DWORD>(REG_BINARY));
}

TEST_F(RegistryStore, AKeyMissingForTheUserIsReadFromTheMachineHive) {
    const float old = 0.125f;
    setRaw(HKEY_LOCAL_MACHINE, kMemoBKey, "param  5", REG_BINARY, &old, 4);
    // "Old install" has 11 characters, and 12 includes the terminator.
    setRaw(HKEY_LOCAL_MACHINE, kMemoBKey, "name", REG_SZ, "Old install", 12);

    RecordingHost host;
    AutoComp effect(&RecordingHost::callback);
    // The user has no such key yet, so both values planted above have to come from the machine
    // hive.
    effect.recallMemoB();
    EXPECT_EQ(effect.getParameter(5), 0.125f);
    EXPECT_STREQ(effect.getProgramAt(0)->name(), "Old install");

    // Once the user has stored the slot, the user's values count.
    effect.setParameter(5, 0.5f);
    effect.storeMemoB();
    // Moves the parameter away from 0.5, so the recall has to bring the stored value back and
    // cannot pass by doing nothing.
    effect.setParameter(5, 0.0f);
    effect.recallMemoB();
    EXPECT_EQ(effect.getParameter(5), 0.5f);
    const RawValue machine = rawValue(HKEY_LOCAL_MACHINE, kMemoBKey, "param  5");
    ASSERT_EQ(machine.data.size(), 4u);
    EXPECT_EQ(std::memcmp(machine.data.data(), &old, 4), 0) << "the machine hive is left alone";
}

TEST_F(RegistryStore, MachineWidePreferencesOutliveTheDefaultsWrittenForTheUser) {
    const float reference = -18.0f;
    setRaw(HKEY_LOCAL_MACHINE, "Preferences", "VUreference", REG_BINARY, &reference, 4);

    RecordingHost host;
    AutoComp first(&RecordingHost::callback);
    // The three missing ones were written for the user, with their defaults.
    EXPECT_TRUE(rawValue(HKEY_CURRENT_USER, "Preferences", "PPMhold").found);
    EXPECT_FALSE(rawValue(HKEY_LOCAL_MACHINE, "Preferences", "PPMhold").found);
    // A preference found in the machine hive is not missing, so no default is written over it for
    // the user. A user copy of -14 would hide the -18.
    EXPECT_FALSE(rawValue(HKEY_CURRENT_USER, "Preferences", "VUreference").found);

    // The user's Preferences key exists by now, but without VUreference. Reading -18 here shows
    // that the fallback works value by value, not just for a whole missing key.
    AutoComp second(&RecordingHost::callback);
    EXPECT_EQ(second.getVUreference(), -18.0f);
    EXPECT_EQ(second.getPPMhold(), 1.0f);

    // A value of the user's own wins.
    second.setVUreference(-10.0f);
    EXPECT_EQ(second.getVUreference(), -10.0f);
}

TEST_F(RegistryStore, SlotNamesInAnyScriptRoundTripAndOlderCodePageNamesReadUnchanged) {
    RecordingHost host;
    AutoComp effect(&RecordingHost::callback);
    const std::vector<std::string> names{
        "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB 1",  // Cyrillic
        "\xCE\x89\xCF\x87\xCE\xBF\xCF\x82",            // Greek
        "\xE9\x9F\xB3\xE8\x89\xB2",                    // CJK
        "Snow \xE2\x98\x83 \xF0\x9F\x8E\xB8",          // beyond the Basic Multilingual Plane
    };
    for (const std::string& name : names) {
        effect.setCurrentProgramName(name.c_str());
        effect.storeMemoA();
        // Stored as UTF-16 text, which every Windows program reads right.
        HKEY opened = nullptr;
        const std::wstring path = L"SOFTWARE\\Velmoraworks\\KRVQV1\\MemoA";
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &opened), ERROR_SUCCESS);
        wchar_t stored[64] = {};
        DWORD size = sizeof stored;
        ASSERT_EQ(RegQueryValueExW(opened, L"name", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
        std::wstring expected(64, L'\0');
        expected.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, expected.data(), static_cast<int>(expected.size()))));
        EXPECT_EQ(std::wstring(stored, size / sizeof(wchar_t)), expected) << name;

        effect.setCurrentProgramName("other");
        effect.recallMemoA();
        EXPECT_STREQ(effect.getProgramAt(0)->name(), name.c_str());
    }

    // An older build wrote the name through the code page.
    const char* older = "Caf\xE9 \x80";
    setRaw(HKEY_CURRENT_USER, kMemoBKey, "name", REG_SZ, older, 7);
    wchar_t wide[16] = {};
    const int length = MultiByteToWideChar(CP_ACP, 0, older, -1, wide, 16);
    char expected[64] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, length, expected, sizeof expected, nullptr, nullptr);
    effect.recallMemoB();
    EXPECT_STREQ(effect.getProgramAt(0)->name(), expected);
}

}  // namespace
