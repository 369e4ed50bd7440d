#include "platform/os/registry_settings_store.h"

#include "platform/os/utf8_text.h"
#include "platform/os/wide_text.h"

#include <windows.h>

#include <algorithm>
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
    // A copy would close the same handles a second time.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::optional<std::size_t> read(const char* name, void* data, std::size_t capacity) override {
        if (writable || capacity > MAXDWORD) {
            return std::nullopt;
        }
        const std::wstring wideName = widen(name);
        for (HKEY key : {user, machine}) {
            if (key == nullptr) {
                continue;
            }
            DWORD type = REG_NONE;
            DWORD size = 0;
            const LONG status = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size);
            if (status == ERROR_FILE_NOT_FOUND) {
                continue;
            }
            if (status != ERROR_SUCCESS) {
                return std::nullopt;
            }
            if (type == REG_SZ || type == REG_EXPAND_SZ) {
                return readText(key, wideName, static_cast<char*>(data), capacity);
            }
            // Any other type is its bytes. A value longer than the buffer
            // counts as missing.
            size = static_cast<DWORD>(capacity);
            if (RegQueryValueExW(key, wideName.c_str(), nullptr, nullptr, static_cast<BYTE*>(data), &size) ==
                    ERROR_SUCCESS &&
                size <= capacity) {
                return size;
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    // The first hive that holds the value decides, as in read().
    std::optional<SettingsValueType> typeOf(const char* name) override {
        if (writable) {
            return std::nullopt;
        }
        const std::wstring wideName = widen(name);
        for (HKEY key : {user, machine}) {
            if (key == nullptr) {
                continue;
            }
            DWORD type = REG_NONE;
            const LONG status = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, nullptr);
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
        const std::wstring wideName = widen(name);
        if (type == SettingsValueType::text) {
            // REG_SZ holds the string and its terminating zero, in UTF-16.
            const char* text = static_cast<const char*>(data);
            const void* end = std::memchr(text, 0, size);
            const std::wstring wide =
                widen(std::string_view(text, end != nullptr ? static_cast<const char*>(end) - text : size));
            return RegSetValueExW(user, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        }
        if (size > MAXDWORD) {
            return false;
        }
        return RegSetValueExW(user, wideName.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data),
                              static_cast<DWORD>(size)) == ERROR_SUCCESS;
    }

    // Each value is lasting as soon as it is set.
    bool commit() override { return writable; }

private:
    // A text value as UTF-8 with its terminating zero. The registry keeps
    // REG_SZ in UTF-16, so a value an older build wrote through the code page
    // reads with the characters it had. Text longer than the buffer is cut at
    // a character boundary: it is a name, and a name is cut when set anyway.
    static std::optional<std::size_t> readText(HKEY key, const std::wstring& name, char* out, std::size_t capacity) {
        if (capacity == 0) {
            return std::nullopt;
        }
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::wstring wide(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(wide.data()), &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        wide.resize(std::min<std::size_t>(wide.size(), size / sizeof(wchar_t)));
        const std::size_t zero = wide.find(L'\0');
        if (zero != std::wstring::npos) {
            wide.resize(zero);
        }
        const std::string text = narrow(wide);
        const std::string_view kept = cutToFit(text, capacity - 1);
        std::memcpy(out, kept.data(), kept.size());
        out[kept.size()] = 0;
        return kept.size() + 1;
    }

    HKEY user;
    HKEY machine;
    bool writable;
};

std::string keyPath(const char* key) { return std::string(kRegistryProductPath) + "\\" + key; }

// Takes over both handles: if the allocation fails they are closed here, since no key object
// exists to do it, and the answer is null.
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
        if (RegOpenKeyExW(hives[i], widen(path).c_str(), 0, KEY_QUERY_VALUE, &opened[i]) != ERROR_SUCCESS) {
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
    if (RegCreateKeyExW(HKEY_CURRENT_USER, widen(keyPath(key)).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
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
