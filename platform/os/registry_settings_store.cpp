#include "platform/os/registry_settings_store.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

namespace quorval {

namespace {

// Reading holds the user's key and the machine's, either of them possibly
// absent; writing holds the user's key only.
class RegistryKey final : public SettingsKey {
public:
    RegistryKey(HKEY user, HKEY machine, bool writable) : user(user), machine(machine), writable(writable) {}
    ~RegistryKey() override {
        for (HKEY key : {user, machine}) {
            if (key != nullptr) {
                RegCloseKey(key);
            }
        }
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::optional<std::size_t> read(const char* name, void* data, std::size_t capacity) override {
        if (writable || capacity > MAXDWORD) {
            return std::nullopt;
        }
        for (HKEY key : {user, machine}) {
            if (key == nullptr) {
                continue;
            }
            // The type is not looked at: a value is its bytes. A value longer
            // than the buffer gives ERROR_MORE_DATA and counts as missing.
            DWORD size = static_cast<DWORD>(capacity);
            const LONG status = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(data), &size);
            if (status == ERROR_SUCCESS && size <= capacity) {
                return size;
            }
            if (status != ERROR_FILE_NOT_FOUND) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The first hive that holds the value decides, as in read().
    std::optional<SettingsValueType> typeOf(const char* name) override {
        if (writable) {
            return std::nullopt;
        }
        for (HKEY key : {user, machine}) {
            if (key == nullptr) {
                continue;
            }
            DWORD type = REG_NONE;
            const LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr);
            if (status == ERROR_SUCCESS) {
                return type == REG_SZ || type == REG_EXPAND_SZ ? SettingsValueType::text : SettingsValueType::binary;
            }
            if (status != ERROR_FILE_NOT_FOUND) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    bool write(const char* name, SettingsValueType type, const void* data, std::size_t size) override {
        if (!writable) {
            return false;
        }
        if (type == SettingsValueType::text) {
            // REG_SZ holds the string and its terminating zero.
            const char* text = static_cast<const char*>(data);
            const void* end = std::memchr(text, 0, size);
            const std::string terminated(text, end != nullptr ? static_cast<const char*>(end) - text : size);
            return RegSetValueExA(user, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(terminated.c_str()),
                                  static_cast<DWORD>(terminated.size() + 1)) == ERROR_SUCCESS;
        }
        if (size > MAXDWORD) {
            return false;
        }
        return RegSetValueExA(user, name, 0, REG_BINARY, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
               ERROR_SUCCESS;
    }

    // Each value is lasting as soon as it is set.
    bool commit() override { return writable; }

private:
    HKEY user;
    HKEY machine;
    bool writable;
};

std::string keyPath(const char* key) { return std::string(kRegistryProductPath) + "\\" + key; }

std::unique_ptr<SettingsKey> wrap(HKEY user, HKEY machine, bool writable) {
    auto* key = new (std::nothrow) RegistryKey(user, machine, writable);
    if (key == nullptr) {
        for (HKEY opened : {user, machine}) {
            if (opened != nullptr) {
                RegCloseKey(opened);
            }
        }
    }
    return std::unique_ptr<SettingsKey>(key);
}

}  // namespace

std::unique_ptr<SettingsKey> RegistrySettingsStore::openForReading(const char* key) {
    const std::string path = keyPath(key);
    HKEY opened[2] = {nullptr, nullptr};
    const HKEY hives[2] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (int i = 0; i < 2; ++i) {
        if (RegOpenKeyExA(hives[i], path.c_str(), 0, KEY_QUERY_VALUE, &opened[i]) != ERROR_SUCCESS) {
            opened[i] = nullptr;
        }
    }
    if (opened[0] == nullptr && opened[1] == nullptr) {
        return nullptr;
    }
    return wrap(opened[0], opened[1], false);
}

std::unique_ptr<SettingsKey> RegistrySettingsStore::openForWriting(const char* key) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return wrap(opened, nullptr, true);
}

SettingsStore& settingsStore() {
    static RegistrySettingsStore store;
    return store;
}

}  // namespace quorval
