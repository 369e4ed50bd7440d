#include "platform/os/whole_file_io.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorval {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    bool failed = false;
    while (bytes.size() < limit) {
        const std::size_t wanted = std::min(sizeof chunk, limit - bytes.size());
        const std::size_t got = std::fread(chunk, 1, wanted, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < wanted) {
            // A directory opens on some systems and fails only here.
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

struct Temporary {
    std::string name;
    std::FILE* file;
};

#ifdef _WIN32

std::string directoryOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

bool targetIsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A uniquely named file in the target's folder, so the final rename never
// crosses a volume.
std::optional<Temporary> createTemporaryBeside(const std::string& path) {
    char name[MAX_PATH];
    if (GetTempFileNameA(directoryOf(path).c_str(), "krv", 0, name) == 0) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        DeleteFileA(name);
        return std::nullopt;
    }
    return Temporary{name, file};
}

bool syncToDisk(std::FILE*) { return true; }  // MOVEFILE_WRITE_THROUGH does this part

bool replaceWith(const std::string& temporary, const std::string& path) {
    return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#else

// Writing beside the file a symbolic link points to keeps the link a link.
std::string resolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

bool targetIsReadOnly(const std::string& path) {
    return access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0;
}

// A uniquely named file in the target's folder, so the final rename never
// crosses a file system.
std::optional<Temporary> createTemporaryBeside(const std::string& path) {
    std::string name = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return std::nullopt;
    }
    // mkstemp makes the file private; give it the mode of the file it
    // replaces, or the one a new file would get.
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) {
        fchmod(descriptor, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor, 0666 & ~mask);
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        unlink(name.c_str());
        return std::nullopt;
    }
    return Temporary{name, file};
}

bool syncToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool replaceWith(const std::string& temporary, const std::string& path) {
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

#endif

}  // namespace

bool writeFileAtomically(const std::string& requestedPath, std::span<const std::uint8_t> bytes) {
#ifdef _WIN32
    const std::string& path = requestedPath;
#else
    const std::string path = resolvedTarget(requestedPath);
#endif
    if (path.empty() || targetIsReadOnly(path)) {
        return false;
    }
    const std::optional<Temporary> temporary = createTemporaryBeside(path);
    if (!temporary) {
        return false;
    }
    std::FILE* file = temporary->file;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = syncToDisk(file) && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !replaceWith(temporary->name, path)) {
        std::remove(temporary->name.c_str());
        return false;
    }
    return true;
}

}  // namespace quorval
