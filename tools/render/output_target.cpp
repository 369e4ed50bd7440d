#include "tools/render/output_target.h"

#include "tools/host/host_error.h"
#include "tools/render/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {
// What `mode` is, for a refusal, or nothing for a kind we write.
const char* refusedKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder";
    }
    if (S_ISBLK(mode)) {
        return "is a block device";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket";
    }
    return nullptr;
}

std::string shownOutput(const std::string& path) {
    return isStandardStream(path) ? "standard output" : quotedPath(path);
}

int openInPlace(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        throw HostError("cannot write " + quotedPath(path) + ": " + std::strerror(errno));
    }
    if (isatty(descriptor) != 0) {
        close(descriptor);
        throw HostError("cannot write " + quotedPath(path) + ": it is a terminal");
    }
    return descriptor;
}
}  // namespace

void checkOutputPath(const std::string& path) {
    struct stat file {};
    if (isStandardStream(path)) {
        if (isatty(STDOUT_FILENO) != 0) {
            throw HostError("standard output is a terminal: send the audio into a pipe or a file");
        }
        if (fstat(STDOUT_FILENO, &file) != 0) {
            throw HostError("cannot write standard output: " + std::string(std::strerror(errno)));
        }
    } else if (stat(path.c_str(), &file) != 0) {
        return;  // a new file: its folder is checked as it is made
    }
    if (const char* kind = refusedKind(file.st_mode)) {
        throw HostError("cannot write " + shownOutput(path) + ": it " + kind);
    }
}

fs::path resolvedOutputPath(const fs::path& path) {
    fs::path current = path;
    // As the system follows links, with its limit on how many.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return current;
        }
        std::error_code status;
        const fs::path next = fs::read_symlink(current, status);
        if (status) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw HostError("cannot write " + quotedPath(path) + ": too many levels of symbolic links");
}

OutputTarget::OutputTarget(const std::string& path) : shown(shownOutput(path)) {
    checkOutputPath(path);
    if (isStandardStream(path)) {
        struct stat file {};
        fstat(STDOUT_FILENO, &file);
        bytes = std::make_unique<OutputSink>(
            STDOUT_FILENO, S_ISREG(file.st_mode) ? OutputSink::Kind::seekable : OutputSink::Kind::stream,
            "standard output");
        return;
    }
    struct stat file {};
    if (stat(path.c_str(), &file) == 0 && (S_ISFIFO(file.st_mode) || S_ISCHR(file.st_mode))) {
        streamDescriptor = openInPlace(path);
        bytes = std::make_unique<OutputSink>(streamDescriptor, OutputSink::Kind::stream, quotedPath(path));
        return;
    }
    temporary.emplace(resolvedOutputPath(path));
    bytes = std::make_unique<OutputSink>(temporary->descriptor(), OutputSink::Kind::seekable, quotedPath(path));
}

OutputTarget::~OutputTarget() {
    bytes.reset();
    if (streamDescriptor >= 0) {
        close(streamDescriptor);
    }
}

void OutputTarget::commit() {
    if (temporary) {
        temporary->commit();
    } else if (streamDescriptor >= 0) {
        const int descriptor = streamDescriptor;
        streamDescriptor = -1;
        if (close(descriptor) != 0) {
            throw HostError("cannot write " + shown + ": " + std::strerror(errno));
        }
    }
}
