#include "platform/os/file_settings_store.h"

#include "platform/os/settings_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorval {

namespace {

// Far larger than any key of ours; a bigger file is not one of them.
constexpr std::size_t kMaxFileSize = 64 * 1024;

bool isKeyName(const char* key) {
    // Without a slash or a leading dot the key names a file directly inside the folder. The dot
    // rule also keeps keys apart from the temporary files of commit, whose names start with one.
    return key != nullptr && *key != 0 && *key != '.' && std::strchr(key, '/') == nullptr;
}

// Only a regular file is a key. Opening never waits (a FIFO would block
// until some writer came) and the type is taken from the opened descriptor,
// so nothing can be swapped in between a check and the open.
std::optional<std::string> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string contents;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The error test comes first, because a negative count must not be converted to an
        // unsigned size. A file of exactly 65536 bytes is still accepted; one more byte rejects it
        // whole.
        if (got < 0 || contents.size() + static_cast<std::size_t>(got) > kMaxFileSize) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    // An empty file gives an empty string, which is different from nullopt.
    return contents;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // write may take only part of the data, and the loop goes on from there. Zero counts as
        // failure, so the loop cannot spin without progress.
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Like mkdir -p.
bool makeFolders(const std::string& folder) {
    // The search starts at 1 to skip the leading slash. "/a/b" creates "/a" and then, when no
    // slash is left, the whole "/a/b", since substr with npos takes everything.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    // EEXIST is also reported when a plain file has the name, so the end result is checked to be a
    // folder.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class FileKey final : public SettingsKey {
public:
    FileKey(std::string folder, std::string key, std::vector<SettingsValue> values, bool writable)
        : folder(std::move(folder)), key(std::move(key)), values(std::move(values)), writable(writable) {}

    std::optional<std::size_t> read(const char* name, void* data, std::size_t capacity) override {
        if (writable || name == nullptr) {
            return std::nullopt;
        }
        for (const SettingsValue& value : values) {
            if (value.name != name) {
                continue;
            }
            // Text reads back with its terminating zero, as from the registry.
            const std::size_t size = value.data.size() + (value.type == SettingsValueType::text ? 1 : 0);
            // The buffer must hold the value whole: text of 5 characters needs 6 bytes. A smaller
            // one gets nothing, not a shortened value.
            if (size > capacity) {
                return std::nullopt;
            }
            std::memcpy(data, value.data.data(), value.data.size());
            if (value.type == SettingsValueType::text) {
                static_cast<char*>(data)[value.data.size()] = 0;
            }
            return size;
        }
        return std::nullopt;
    }

    std::optional<SettingsValueType> typeOf(const char* name) override {
        if (writable || name == nullptr) {
            return std::nullopt;
        }
        for (const SettingsValue& value : values) {
            if (value.name == name) {
                return value.type;
            }
        }
        return std::nullopt;
    }

    bool write(const char* name, SettingsValueType type, const void* data, std::size_t size) override {
        if (!writable || name == nullptr || !isValidSettingsName(name) || (data == nullptr && size != 0)) {
            return false;
        }
        const char* bytes = static_cast<const char*>(data);
        if (type == SettingsValueType::text) {
            // Text is stored up to its first zero, so "abc" passed with its terminator (size 4) is
            // kept as 3 bytes, and read adds the zero again. Other types keep all their bytes.
            const void* end = std::memchr(bytes, 0, size);
            if (end != nullptr) {
                size = static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
            }
        }
        SettingsValue value{name, type, std::string(bytes, size)};
        for (SettingsValue& existing : values) {
            // Replacing in place keeps the order of the values and avoids a second entry of the
            // same name, of which read would only find the first.
            if (existing.name == value.name) {
                existing = std::move(value);
                return true;
            }
        }
        values.push_back(std::move(value));
        return true;
    }

    bool commit() override {
        if (!writable) {
            return false;
        }
        const std::string contents = formatSettings(key, values);
        // The temporary file is in the same folder because rename is atomic only within one file
        // system. mkstemp replaces the X characters in this string, which is why the string is
        // modifiable and used again below.
        std::string temporary = folder + "/." + key + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            return false;
        }
        // Flushed to the disk before the rename, so that after a power cut
        // the name points at either the old or the whole new contents.
        const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
        // Closed on a separate line so that the descriptor is released even when writing failed.
        const bool closed = ::close(fd) == 0;
        // The rename is tried only after everything before it succeeded. On any failure the
        // temporary file is removed and the old key file stays as it was.
        if (!written || !closed || ::rename(temporary.c_str(), (folder + "/" + key).c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    }

private:
    // Settled when the key is opened, so commit writes to that folder even if the environment
    // changes in between.
    std::string folder;
    std::string key;
    std::vector<SettingsValue> values;
    bool writable;
};

}  // namespace

FileSettingsStore::FileSettingsStore(std::string folder) : fixedFolder(std::move(folder)) {}

// Worked out anew at each call when no fixed folder was given; each open calls it once and uses
// that one result throughout.
std::string FileSettingsStore::folder() const { return fixedFolder.empty() ? defaultSettingsFolder() : fixedFolder; }

std::unique_ptr<SettingsKey> FileSettingsStore::openForReading(const char* key) {
    const std::string where = folder();
    if (where.empty() || !isKeyName(key)) {
        return nullptr;
    }
    const std::optional<std::string> contents = readWholeFile(where + "/" + key);
    if (!contents) {
        return nullptr;
    }
    std::optional<std::vector<SettingsValue>> values = parseSettings(*contents);
    if (!values) {
        return nullptr;
    }
    // If the object cannot be allocated the result is null, the same as for a missing key.
    return std::unique_ptr<SettingsKey>(new (std::nothrow) FileKey(where, key, std::move(*values), false));
}

std::unique_ptr<SettingsKey> FileSettingsStore::openForWriting(const char* key) {
    const std::string where = folder();
    // The folders are created when the key is opened, since commit needs an existing folder for
    // its temporary file. The name is tested first, so a bad key creates nothing.
    if (where.empty() || !isKeyName(key) || !makeFolders(where)) {
        return nullptr;
    }
    // A write changes some values and keeps the others; a damaged file is
    // started afresh.
    std::vector<SettingsValue> values;
    if (const std::optional<std::string> contents = readWholeFile(where + "/" + key)) {
        values = parseSettings(*contents).value_or(std::vector<SettingsValue>{});
    }
    return std::unique_ptr<SettingsKey>(new (std::nothrow) FileKey(where, key, std::move(values), true));
}

std::string defaultSettingsFolder() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is treated as unset, as it would depend on the current directory. HOME must
    // be absolute too; otherwise the result is empty and both open functions return null.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return {};
        }
        base = std::string(home) + "/.config";
    }
    // "/cfg//" becomes "/cfg", so the part added below follows a single slash.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Velmoraworks/KRVQV1";
}

SettingsStore& settingsStore() {
    // Built on the first call and shared by all callers. It has no fixed folder, so it follows the
    // environment.
    static FileSettingsStore store;
    return store;
}

}  // namespace quorval
