// An output file in the making: created under a temporary name beside its
// target and renamed over the target only by commit(), so a failed or
// interrupted run leaves the target as it was. SIGINT, SIGTERM, SIGHUP and
// SIGPIPE remove every temporary file still open and end the program with
// 128 + signal.
#pragma once

#include <filesystem>
#include <string>

// How many can be open at once and still be removed on a signal.
constexpr int kMostOpenOutputFiles = 128;

// A batch's finished output, named by the interrupt message ("completed
// and kept: ..."), so a user knows what an interrupted batch left.
void noteCompletedOutput(const std::string& shownName);

// Installs the signal handlers (also done by the first output file), so a
// run that writes to standard output ends the same way.
void installInterruptHandlers();

// Removes the temporary files in `folder` that processes which no longer
// exist left behind (killed outright, where no handler runs). Once per
// folder and process; the first output file in a folder calls it.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

class TemporaryOutputFile {
public:
    // Throws HostError when the folder of `target` is missing or not writable.
    explicit TemporaryOutputFile(const std::filesystem::path& target);
    ~TemporaryOutputFile();  // removes the temporary file unless committed

    TemporaryOutputFile(const TemporaryOutputFile&) = delete;
    TemporaryOutputFile& operator=(const TemporaryOutputFile&) = delete;

    const std::filesystem::path& temporaryPath() const { return temporary; }
    const std::filesystem::path& targetPath() const { return target; }

    // The open file, closed by commit() or the destructor.
    int descriptor() const { return fileDescriptor; }

    // Flushes the finished file to disk and renames it over the target.
    // Throws HostError; the temporary file is then still removed.
    void commit();

private:
    std::filesystem::path target;
    std::filesystem::path temporary;
    int fileDescriptor = -1;
    int interruptSlot = -1;
    bool committed = false;
};
