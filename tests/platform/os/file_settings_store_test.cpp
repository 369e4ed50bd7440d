// The Linux backend: where the files live, their text, whole-key
// replacement, and damaged files.
#include "platform/os/file_settings_store.h"
#include "platform/os/preferences.h"
#include "tests/platform/os/settings_sandbox.h"
#include "platform/os/settings_text.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace quorval;
namespace fs = std::filesystem;

namespace {

// Gives the tests two views of the same store: raw file text through contentsOf() and writeFile(),
// and whole slots through the settings interface with storeSlot() and wholeSlotMarker().
class FileStore : public SettingsSandbox {
protected:
    std::string slotFile() const { return settingsFolder() + "/MemoA"; }

    // Reads in binary so that line ends and odd bytes are compared exactly. A missing file gives
    // an empty string.
    static std::string contentsOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Makes the parent folders first, as a stream can't create them. The temporary stream closes
    // within the statement, so the next read sees the full contents.
    static void writeFile(const std::string& path, const std::string& contents) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    }

    // A whole slot in one commit: every value i + marker, named after it.
    static void storeSlot(float marker) {
        const auto key = settingsStore().openForWriting(kMemoAKey);
        ASSERT_TRUE(key);
        for (int i = 0; i < 12; ++i) {
            char name[16];
            // The number is padded with blanks to three places, giving "param  0" and "param 11".
            // The blanks are part of the name, and reader and writer must agree on them.
            std::snprintf(name, sizeof name, "param%3d", i);
            const float value = static_cast<float>(i) + marker;
            key->write(name, SettingsValueType::binary, &value, sizeof value);
        }
        const std::string name = "slot " + std::to_string(marker);
        // The extra byte stores the terminator along with the text.
        key->write("name", SettingsValueType::text, name.c_str(), name.size() + 1);
        // Nothing written above reaches the slot until this commit. The assertion returns from
        // this helper only, not from the calling test.
        ASSERT_TRUE(key->commit());
    }

    // Checks that the slot on disk is one whole slot; answers its marker.
    static float wholeSlotMarker() {
        const auto key = settingsStore().openForReading(kMemoAKey);
        EXPECT_TRUE(key);
        // ASSERT macros need a void function, so a missing key is reported by the expectation and
        // -1 is returned to avoid using a null key.
        if (!key) {
            return -1;
        }
        float first = -1;
        for (int i = 0; i < 12; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "param%3d", i);
            float value = 0;
            EXPECT_EQ(key->read(name, &value, sizeof value), std::optional<std::size_t>(4)) << name;
            // Value 0 equals the marker itself, so it predicts the rest: marker 100 requires 100,
            // 101 and so on up to 111. The sums are small whole numbers, so exact float comparison
            // is sound.
            if (i == 0) {
                first = value;
            }
            EXPECT_EQ(value, first + static_cast<float>(i)) << name;
        }
        char text[64] = {};
        EXPECT_TRUE(key->read("name", text, sizeof text));
        // The name was written in the same commit, so it must carry the same marker; values from
        // one store with a name from another would fail here.
        EXPECT_EQ(std::string(text), "slot " + std::to_string(first));
        return first;
    }
};

TEST_F(FileStore, TheFolderIsMadeOnFirstStoreUnderXdgConfigHomeOrDotConfig) {
    const std::string nested = root + "/not/yet/there";
    setenv("XDG_CONFIG_HOME", nested.c_str(), 1);
    ASSERT_EQ(writePreference("PPMhold", 1.0f), 0);
    EXPECT_TRUE(fs::is_regular_file(nested + "/Velmoraworks/KRVQV1/Preferences"));

    // Unset, or not an absolute path: $HOME/.config.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/config"}) {
        SCOPED_TRACE(xdg != nullptr ? xdg : "unset");
        // Each case gets a home of its own, so a file left by the first can't satisfy the second.
        const std::string home = root + "/home" + (xdg != nullptr ? "2" : "1");
        setenv("HOME", home.c_str(), 1);
        if (xdg != nullptr) {
            setenv("XDG_CONFIG_HOME", xdg, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(defaultSettingsFolder(), home + "/.config/Velmoraworks/KRVQV1");
        ASSERT_EQ(writePreference("VUreference", -3.0f), 0);
        EXPECT_TRUE(fs::is_regular_file(home + "/.config/Velmoraworks/KRVQV1/Preferences"));
        EXPECT_EQ(readPreference("VUreference", 0.0f), -3.0f);
    }
}

TEST_F(FileStore, AFolderThatCannotBeMadeFailsTheStoreSilently) {
    // A regular file stands where the configuration folder should be, so no folder can be created
    // beneath it. Opening for writing then yields no key, the write returns non-zero and reading
    // falls back to the caller's default.
    writeFile(root + "/blocked", "a file where a folder should be");
    setenv("XDG_CONFIG_HOME", (root + "/blocked").c_str(), 1);
    EXPECT_FALSE(settingsStore().openForWriting(kMemoAKey));
    EXPECT_NE(writePreference("PPMhold", 1.0f), 0);
    EXPECT_EQ(readPreference("PPMhold", 9.0f), 9.0f);
}

TEST_F(FileStore, TheFileIsReadableTextWithOneValueALine) {
    const float half = 0.5f;
    // A NaN with payload bits has no decimal form that would keep them, so it appears as hex, with
    // its bytes in memory order: 0x7fc01234 becomes 3412c07f.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    storeBytes(kMemoAKey, "param  0", &half, sizeof half);
    storeBytes(kMemoAKey, "param 11", &nan, sizeof nan);
    // The length 25 is 24 characters plus the terminator. The file leaves the terminator out,
    // escapes tab, backslash and newline, and keeps the byte e9 as it is; reading back restores
    // all 25 bytes.
    storeBytes(kMemoAKey, "name", "Tab\there \\ new\nline Caf\xe9", 25, SettingsValueType::text);

    EXPECT_EQ(contentsOf(slotFile()),
              "# KRV Quorval settings: MemoA\n"
              "param  0 = float 0.5\n"
              "param 11 = hex 3412c07f\n"
              "name = text Tab\\there \\\\ new\\nline Caf\xe9\n");
    const auto name = storedValue(kMemoAKey, "name");
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->begin(), name->end()), std::string("Tab\there \\ new\nline Caf\xe9", 25));
}

TEST_F(FileStore, AStoreDroppedBeforeItsCommitLeavesTheOldSlotWhole) {
    storeSlot(100.0f);
    const std::string before = contentsOf(slotFile());
    {
        const auto key = settingsStore().openForWriting(kMemoAKey);
        ASSERT_TRUE(key);
        // Overwrites only 7 of the 12 values, so had they leaked to disk, the slot would mix zeros
        // with values from 107 upwards.
        for (int i = 0; i < 7; ++i) {
            const float value = 0.0f;
            char name[16];
            std::snprintf(name, sizeof name, "param%3d", i);
            key->write(name, SettingsValueType::binary, &value, sizeof value);
        }
        // Interrupted here: no commit.
    }
    EXPECT_EQ(contentsOf(slotFile()), before);
    EXPECT_EQ(wholeSlotMarker(), 100.0f);

    // A crash between writing the temporary file and renaming it leaves the
    // temporary behind; it is never read, and the next store still works.
    writeFile(settingsFolder() + "/.MemoA.x1Y2z3", "param  0 = float 0.5\nparam  1 = flo");
    // The temporary's last line is cut short, so reading it would not give a whole slot either.
    EXPECT_EQ(wholeSlotMarker(), 100.0f);
    storeSlot(200.0f);
    EXPECT_EQ(wholeSlotMarker(), 200.0f);
}

TEST_F(FileStore, ConcurrentStoresNeverShowATornSlot) {
    // A complete slot must exist before the first read, which may come before either writer has
    // committed.
    storeSlot(0.0f);
    std::atomic<bool> stop{false};
    auto writer = [&stop](float base) {
        for (int n = 0; !stop.load(); ++n) {
            // Markers run from 1000 to 1049 in one thread and 2000 to 2049 in the other. The
            // ranges are far apart, so a slot mixed from both writers breaks the sequence that the
            // reader checks.
            storeSlot(base + static_cast<float>(n % 50));
        }
    };
    std::thread first(writer, 1000.0f);
    std::thread second(writer, 2000.0f);
    for (int reads = 0; reads < 300; ++reads) {
        wholeSlotMarker();
    }
    // The writers loop until this is set, so it must come before the joins. Counting files after
    // the joins makes sure no store is still under way.
    stop = true;
    first.join();
    second.join();

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(settingsFolder())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(FileStore, DamagedFilesCountAsMissingAndTheNextStoreReplacesThem) {
    const std::pair<const char*, std::string> damaged[] = {
        {"binary garbage", std::string("\x7f"
                                       "ELF\0\x01\x02",
                                       7)},
        {"no separator", "param  0 float 0.5\n"},
        {"unknown type", "param  0 = double 0.5\n"},
        {"no data field", "param  0 = float\n"},
        {"not a number", "param  0 = float half\n"},
        {"trailing junk", "param  0 = float 0.5x\n"},
        {"non-finite float", "param  0 = float inf\n"},
        {"odd hex", "param  0 = hex 0000803\n"},
        {"bad hex digit", "param  0 = hex 0000803g\n"},
        {"bad escape", "name = text a\\qb\n"},
        {"cut escape", "name = text ab\\x4\n"},
        {"zero inside text", "name = text a\\x00b\n"},
        {"one bad line among good ones", "param  0 = float 0.5\nparam  1 = float 0.25\nparam 2\n"},
        {"too large", "param  0 = float 0.5\n" + std::string(70000, '#')},
        // Cut off while written: the last line has no line break.
        {"no final line break", "param  0 = float 0.5"},
        {"a number half written", "param  0 = float 0.5\nparam  1 = float 0."},
        {"hex half written", "param  0 = float 0.5\nparam  1 = hex 0000"},
        {"cut inside a name", "param  0 = float 0.5\npar"},
        {"cut after the separator", "param  0 = float 0.5\nname = "},
    };
    for (const auto& [what, contents] : damaged) {
        SCOPED_TRACE(what);
        writeFile(settingsFolder() + "/Preferences", contents);
        EXPECT_FALSE(settingsStore().openForReading(kPreferencesKey));
        EXPECT_EQ(readPreference("param  0", -1000.0f), -1000.0f);

        ASSERT_EQ(writePreference("PPMhold", 0.75f), 0);
        EXPECT_EQ(readPreference("PPMhold", -1000.0f), 0.75f);
        EXPECT_EQ(readPreference("param  0", -1000.0f), -1000.0f) << "damaged values are dropped";
    }

    // A folder where the file should be is no key either.
    fs::remove(settingsFolder() + "/MemoB");
    fs::create_directories(settingsFolder() + "/MemoB");
    EXPECT_FALSE(settingsStore().openForReading(kMemoBKey));
}

TEST_F(FileStore, HandWrittenFilesAreAccepted) {
    // Covers what an editor may leave behind: comments, blank lines, CRLF line ends mixed with
    // plain ones, a float without a decimal point and upper-case hex digits. The hex line stands
    // for 0.5, so reading 2 shows that the later line won.
    writeFile(settingsFolder() + "/Preferences",
              "# edited by hand\r\n"
              "\r\n"
              "VUreference = float -18\r\n"
              "PPMhold = hex 0000003F\n"
              "PPMhold = float 2\n");
    EXPECT_EQ(readPreference("VUreference", 0.0f), -18.0f);
    EXPECT_EQ(readPreference("PPMhold", 0.0f), 2.0f) << "a later line replaces an earlier one";
}

}  // namespace
