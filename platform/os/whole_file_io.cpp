#include "platform/os/whole_file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include "platform/os/wide_text.h"

#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorval {

const char* describeFileProblem(FileProblem problem) {
    switch (problem) {
        case FileProblem::none: return "";
        case FileProblem::notFound: return "the file or its folder does not exist";
        case FileProblem::permissionDenied: return "permission denied";
        case FileProblem::isAFolder: return "it is a folder, not a file";
        case FileProblem::readOnly: return "the file is read-only";
        case FileProblem::noSpace: return "no space left on device";
        case FileProblem::readFailed: return "the file could not be read";
        case FileProblem::writeFailed: return "the file could not be written";
    }
    return "";
}

namespace {

void report(FileProblem* out, FileProblem problem) {
    if (out != nullptr) {
        *out = problem;
    }
}

FileProblem problemOfErrno(int error, FileProblem otherwise) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return FileProblem::notFound;
        case EACCES:
        case EPERM: return FileProblem::permissionDenied;
        case EISDIR: return FileProblem::isAFolder;
        case EROFS: return FileProblem::readOnly;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return FileProblem::noSpace;
        default: return otherwise;
    }
}

struct Temporary {
    std::string name;
    std::FILE* file;
};

#ifdef _WIN32

FileProblem problemOfLastError(FileProblem otherwise) {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY: return FileProblem::notFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return FileProblem::permissionDenied;
        case ERROR_WRITE_PROTECT: return FileProblem::readOnly;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileProblem::noSpace;
        default: return otherwise;
    }
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::FILE* openFile(const std::string& path, const wchar_t* mode) { return _wfopen(widen(path).c_str(), mode); }

std::string directoryOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

bool targetIsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A uniquely named file in the target's folder, so the final rename never
// crosses a volume.
std::optional<Temporary> createTemporaryBeside(const std::string& path, FileProblem& problem) {
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(widen(directoryOf(path)).c_str(), L"krv", 0, name) == 0) {
        problem = problemOfLastError(FileProblem::writeFailed);
        return std::nullopt;
    }
    std::FILE* file = _wfopen(name, L"wb");
    if (file == nullptr) {
        problem = problemOfErrno(errno, FileProblem::writeFailed);
        DeleteFileW(name);
        return std::nullopt;
    }
    return Temporary{narrow(name), file};
}

bool syncToDisk(std::FILE*) { return true; }  // MOVEFILE_WRITE_THROUGH does this part

bool replaceWith(const std::string& temporary, const std::string& path) {
    return MoveFileExW(widen(temporary).c_str(), widen(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFile(const std::string& path) { DeleteFileW(widen(path).c_str()); }

#else

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* openFile(const std::string& path, const wchar_t* mode) {
    return std::fopen(path.c_str(), mode[0] == L'r' ? "rb" : "wb");
}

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
std::optional<Temporary> createTemporaryBeside(const std::string& path, FileProblem& problem) {
    std::string name = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        problem = problemOfErrno(errno, FileProblem::writeFailed);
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
        problem = problemOfErrno(errno, FileProblem::writeFailed);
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

void removeFile(const std::string& path) { unlink(path.c_str()); }

#endif

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t limit,
                                                       FileProblem* problem) {
    report(problem, FileProblem::none);
    if (isFolder(path)) {
        report(problem, FileProblem::isAFolder);
        return std::nullopt;
    }
    errno = 0;
    std::FILE* file = openFile(path, L"rb");
    if (file == nullptr) {
        report(problem, problemOfErrno(errno, FileProblem::readFailed));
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
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        report(problem, problemOfErrno(readError, FileProblem::readFailed));
        return std::nullopt;
    }
    return bytes;
}

bool writeFileAtomically(const std::string& requestedPath, std::span<const std::uint8_t> bytes, FileProblem* problem) {
    report(problem, FileProblem::none);
#ifdef _WIN32
    const std::string& path = requestedPath;
#else
    const std::string path = resolvedTarget(requestedPath);
#endif
    if (path.empty()) {
        report(problem, FileProblem::notFound);
        return false;
    }
    if (isFolder(path)) {
        report(problem, FileProblem::isAFolder);
        return false;
    }
    if (targetIsReadOnly(path)) {
        report(problem, FileProblem::readOnly);
        return false;
    }
    FileProblem why = FileProblem::writeFailed;
    const std::optional<Temporary> temporary = createTemporaryBeside(path, why);
    if (!temporary) {
        report(problem, why);
        return false;
    }
    std::FILE* file = temporary->file;
    errno = 0;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = syncToDisk(file) && written;
    const int writeError = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        report(problem, problemOfErrno(writeError != 0 ? writeError : errno, FileProblem::writeFailed));
        removeFile(temporary->name);
        return false;
    }
    if (!replaceWith(temporary->name, path)) {
#ifdef _WIN32
        report(problem, problemOfLastError(FileProblem::writeFailed));
#else
        report(problem, problemOfErrno(errno, FileProblem::writeFailed));
#endif
        removeFile(temporary->name);
        return false;
    }
    return true;
}

}  // namespace quorval
