#include "tools/render/temporary_output_file.h"

#include "tools/render/console.h"
#include "tools/host/host_error.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace {
// Interrupted, hung up, or the reader of a pipe gone: all end the run the same way.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// What the signal handler may touch: fixed buffers and flags, no allocation.
// One slot per file a job may have open at a time.
constexpr int kInterruptSlots = kMostOpenOutputFiles;
constexpr std::size_t kPathBytes = 4096;
char slotPaths[kInterruptSlots][kPathBytes];
// Lock-free, so the handler may read them; set only after the path is in place.
std::atomic<int> slotInUse[kInterruptSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// The completed outputs' names, a line each, for the message; the length
// is published after the bytes.
constexpr std::size_t kCompletedBytes = 1 << 16;
char completedNames[kCompletedBytes];
std::atomic<std::size_t> completedLength{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

extern "C" void removeTemporaryFilesAndExit(int signalNumber) {
    for (int slot = 0; slot < kInterruptSlots; ++slot) {
        if (slotInUse[slot].load(std::memory_order_acquire) != 0) {
            unlink(slotPaths[slot]);
        }
    }
    eraseProgressLineFromSignal();
    const std::size_t completed = completedLength.load(std::memory_order_acquire);
    if (completed == 0) {
        static const char message[] = "quorval-render: interrupted, no output written\n";
        writeAll(message, sizeof message - 1);
    } else {
        static const char message[] =
            "quorval-render: interrupted; the unfinished outputs were removed, these were completed and kept:\n";
        writeAll(message, sizeof message - 1);
        writeAll(completedNames, completed);
    }
    _exit(128 + signalNumber);
}
}  // namespace

void installInterruptHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndExit;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kEndingSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

namespace {
// Jobs on several threads claim and release slots.
std::mutex slotMutex;

// Blocks the signals on this thread while a slot changes, so the handler
// never sees half a path (with several jobs, a signal can also reach another
// thread, which finds a slot either complete or not yet in use).
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signalNumber : kEndingSignals) {
            sigaddset(&held, signalNumber);
        }
        pthread_sigmask(SIG_BLOCK, &held, &previous);
    }
    ~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

private:
    sigset_t previous;
};

int claimSlot(const std::string& path) {
    const std::lock_guard lock(slotMutex);
    const InterruptsHeld held;
    if (path.size() >= kPathBytes) {
        return -1;
    }
    for (int slot = 0; slot < kInterruptSlots; ++slot) {
        if (slotInUse[slot].load(std::memory_order_relaxed) == 0) {
            std::memcpy(slotPaths[slot], path.c_str(), path.size() + 1);
            slotInUse[slot].store(1, std::memory_order_release);  // the path before the flag
            return slot;
        }
    }
    return -1;
}

}  // namespace

void noteCompletedOutput(const std::string& shownName) {
    const std::lock_guard lock(slotMutex);
    const InterruptsHeld held;
    const std::string line = "  " + shownName + "\n";
    const std::size_t length = completedLength.load(std::memory_order_relaxed);
    if (length + line.size() <= kCompletedBytes) {
        std::memcpy(completedNames + length, line.data(), line.size());
        completedLength.store(length + line.size(), std::memory_order_release);
    }
}

namespace {
void releaseSlot(int slot) {
    if (slot >= 0) {
        const std::lock_guard lock(slotMutex);
        const InterruptsHeld held;
        slotInUse[slot].store(0, std::memory_order_relaxed);
    }
}

// The permissions a new file would get, or those of the file it replaces.
mode_t permissionsFor(const std::filesystem::path& target) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string reason() { return std::strerror(errno); }

constexpr std::string_view kTemporaryStem = ".quorval-render-";

std::string temporaryPrefix(pid_t process) { return std::string(kTemporaryStem) + std::to_string(process) + "-"; }

// The process id in a temporary file's name, or -1 for any other name.
pid_t writerOf(const std::string& name) {
    if (name.rfind(kTemporaryStem, 0) != 0) {
        return -1;
    }
    const char* digits = name.c_str() + kTemporaryStem.size();
    const char* end = name.c_str() + name.size();
    long process = 0;
    const auto [stop, error] = std::from_chars(digits, end, process);
    if (error != std::errc() || stop == digits || process <= 0 || end - stop != 7 || *stop != '-') {
        return -1;
    }
    return static_cast<pid_t>(process);
}

bool processExists(pid_t process) { return kill(process, 0) == 0 || errno != ESRCH; }
}  // namespace

void removeStaleTemporaryFiles(const std::filesystem::path& folder) {
    static std::mutex doneMutex;
    static std::set<std::string> done;
    {
        const std::lock_guard lock(doneMutex);
        std::error_code status;
        const std::filesystem::path key = std::filesystem::absolute(folder, status);
        if (!done.insert(key.string()).second) {
            return;
        }
    }
    std::error_code status;
    for (std::filesystem::directory_iterator entry(folder, status), last; !status && entry != last;
         entry.increment(status)) {
        const pid_t writer = writerOf(entry->path().filename().string());
        struct stat file {};
        // Only our own plain files, of a writer that is gone.
        if (writer > 0 && writer != getpid() && !processExists(writer) && lstat(entry->path().c_str(), &file) == 0 &&
            S_ISREG(file.st_mode) && file.st_uid == getuid()) {
            unlink(entry->path().c_str());
        }
    }
}

TemporaryOutputFile::TemporaryOutputFile(const std::filesystem::path& target) : target(target) {
    installInterruptHandlers();
    const std::string name = quotedPath(target);
    std::error_code status;
    if (std::filesystem::is_directory(target, status)) {
        throw HostError("cannot write " + name + ": it is a folder");
    }
    if (std::filesystem::exists(target, status) && access(target.c_str(), W_OK) != 0) {
        throw HostError("cannot write " + name + ": the existing file is write-protected");
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, status)) {
        throw HostError("cannot write " + name + ": folder " + quotedPath(folder) + " does not exist");
    }
    removeStaleTemporaryFiles(folder);
    // Hidden, unique and short whatever the target's name (a name of 255
    // bytes still gets one), with the writer's process id, so a later run
    // knows one left by a process that was killed outright.
    const std::string hiddenName = temporaryPrefix(getpid()) + "XXXXXX";
    std::string pattern = (folder / hiddenName).string();
    {
        // Held from creation to registration, so an interrupt cannot leave
        // a file nobody knows of.
        const InterruptsHeld held;
        fileDescriptor = mkstemp(pattern.data());
        if (fileDescriptor < 0) {
            throw HostError("cannot write " + name + ": " + reason());
        }
        temporary = pattern;
    }
    interruptSlot = claimSlot(pattern);
}

TemporaryOutputFile::~TemporaryOutputFile() {
    if (fileDescriptor >= 0) {
        close(fileDescriptor);
    }
    if (!committed) {
        unlink(temporary.c_str());
    }
    releaseSlot(interruptSlot);
}

void TemporaryOutputFile::commit() {
    const std::string name = quotedPath(target);
    // A full disk can surface only here, so both results count.
    std::string failure;
    if (fsync(fileDescriptor) != 0) {
        failure = reason();
    }
    if (close(fileDescriptor) != 0 && failure.empty()) {
        failure = reason();
    }
    fileDescriptor = -1;
    if (!failure.empty()) {
        throw HostError("cannot write " + name + ": " + failure);
    }
    if (chmod(temporary.c_str(), permissionsFor(target)) != 0 || rename(temporary.c_str(), target.c_str()) != 0) {
        throw HostError("cannot write " + name + ": " + reason());
    }
    committed = true;
    releaseSlot(interruptSlot);
    interruptSlot = -1;
}
