// Gives each test an empty settings store of its own: on Linux a fresh
// folder named by XDG_CONFIG_HOME, on Windows (a throwaway Wine prefix) the
// product key removed from both hives before and after the test.
#pragma once

#include "platform/os/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#include <filesystem>
#endif

// Base fixture for the settings tests. Its static helpers go through settingsStore(), so the same
// test code runs on both backends.
class SettingsSandbox : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(_WIN32)
        clearRegistry();
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "quorval-settings.XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // finished name is read from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The final 1 overwrites an inherited value; otherwise the tests would work on the real
        // settings of whoever runs them.
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
#endif
    }

    void TearDown() override {
#if defined(_WIN32)
        clearRegistry();
#else
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(root, ignored);
#endif
    }

#if defined(_WIN32)
    static void clearRegistry() {
        for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            // The result is not checked, because the key is normally absent before a test.
            RegDeleteTreeA(hive, "SOFTWARE\\Velmoraworks");
        }
    }
#else
    std::string settingsFolder() const { return root + "/Velmoraworks/KRVQV1"; }
    std::string root;
#endif

    // A key's raw value as the store holds it, or nothing.
    static std::optional<std::vector<unsigned char>> storedValue(const char* key, const char* name,
                                                                 std::size_t capacity = 256) {
        // Opened anew on each call, so a test sees what an effect has written since the last look.
        const auto opened = quorval::settingsStore().openForReading(key);
        if (!opened) {
            return std::nullopt;
        }
        // A value longer than capacity comes back as nothing, just like a missing one.
        std::vector<unsigned char> bytes(capacity);
        const std::optional<std::size_t> length = opened->read(name, bytes.data(), bytes.size());
        if (!length) {
            return std::nullopt;
        }
        // A stored value of length zero gives an empty vector, which is distinct from nullopt.
        bytes.resize(*length);
        return bytes;
    }

    static std::optional<float> storedFloat(const char* key, const char* name) {
        const auto bytes = storedValue(key, name);
        // Any size other than four bytes counts as no float, so damaged data is never half read.
        if (!bytes || bytes->size() != sizeof(float)) {
            return std::nullopt;
        }
        float value;
        std::memcpy(&value, bytes->data(), sizeof value);
        return value;
    }

    static void storeBytes(const char* key, const char* name, const void* data, std::size_t size,
                           quorval::SettingsValueType type = quorval::SettingsValueType::binary) {
        const auto opened = quorval::settingsStore().openForWriting(key);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->write(name, type, data, size));
        // The write is finished only with commit. The ASSERTs end this helper alone, not the
        // calling test.
        ASSERT_TRUE(opened->commit());
    }

    static void storeFloat(const char* key, const char* name, float value) {
        storeBytes(key, name, &value, sizeof value);
    }
};
