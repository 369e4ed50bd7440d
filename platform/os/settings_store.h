// The plug-in's lasting settings: the meter preferences and the memory
// slots A and B. Settings are grouped in keys ("Preferences", "MemoA",
// "MemoB") of named values, shared by every instance for the current user.
// Windows keeps them in the registry, Linux in one small text file per key.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

namespace quorval {

inline constexpr char kPreferencesKey[] = "Preferences";
inline constexpr char kMemoAKey[] = "MemoA";
inline constexpr char kMemoBKey[] = "MemoB";

enum class SettingsValueType {
    binary,  // raw bytes
    text,    // an 8-bit string; read back with its terminating zero
};

// One key, opened either for reading or for writing.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;

    // Copies the named value into data when it fits into capacity bytes and
    // answers its length; answers nothing when the value is missing, longer
    // than capacity, or the key was opened for writing. Never writes past
    // capacity; on no answer the contents of data are unspecified.
    virtual std::optional<std::size_t> read(const char* name, void* data, std::size_t capacity) = 0;

    // The type the named value is stored with, as read() would find it;
    // nothing when it is missing or the key was opened for writing.
    virtual std::optional<SettingsValueType> typeOf(const char* name) = 0;

    // Sets one value; false when it could not be set. A text value is taken
    // up to its first zero byte or size bytes, whichever comes first.
    virtual bool write(const char* name, SettingsValueType type, const void* data, std::size_t size) = 0;

    // Makes the writes lasting. The registry has each value as soon as it is
    // written; a file key replaces its file with all values in one step, so
    // a key that is dropped without commit leaves the store as it was.
    virtual bool commit() = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Null when the key does not exist or cannot be read; never creates it.
    virtual std::unique_ptr<SettingsKey> openForReading(const char* key) = 0;
    // Creates the key when missing; null when that fails.
    virtual std::unique_ptr<SettingsKey> openForWriting(const char* key) = 0;
};

// The backend of this platform.
SettingsStore& settingsStore();

}  // namespace quorval
