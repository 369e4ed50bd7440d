// Where quorval-render's output goes: a disk that fills, a FIFO, a device,
// a symbolic link, a long name; and what it leaves behind when it fails.
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A small tmpfs mounted inside the scratch folder for as long as the test runs.
class SmallDisk {
public:
    SmallDisk(const fs::path& where, const char* size) : point(where) {
        fs::create_directories(point);
        const std::string options = std::string("size=") + size;
        mounted = mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) {
            umount2(point.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool isMounted() const { return mounted; }

private:
    fs::path point;
    bool mounted = false;
};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RenderDestinations : public ::testing::Test {
protected:
    ScratchFolder folder;

    std::string file(const std::string& name) const { return (folder / name).string(); }

    void SetUp() override {
        writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 2.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    }
};

TEST_F(RenderDestinations, AFullDiskFailsTheRenderAndKeepsTheOldFile) {
    const SmallDisk disk(folder / "small", "16k");  // a quarter of the smallest output
    if (!disk.isMounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (not root, or no mount rights); the full-disk test needs one";
    }
    // Encoders that say nothing of a failed write, and one that does.
    for (const char* name : {"old.mp3", "old.flac", "old.ogg", "old.wav"}) {
        SCOPED_TRACE(name);
        const fs::path target = folder / "small" / name;
        std::ofstream(target) << "precious";
        const ProgramRun run = runRenderer({"--report", "none", file("in.wav"), target.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        EXPECT_TRUE(fileContents(target) == "precious") << "the old file was replaced";
        EXPECT_EQ(namesIn(folder / "small"), std::vector<std::string>{name}) << "a temporary file was left";
        fs::remove(target);
    }
}

// Runs the renderer with standard output opened on `output`; returns the
// exit code, standard error in `err`.
int runWithStandardOutput(const std::vector<std::string>& arguments, const fs::path& output, const fs::path& errFile,
                          std::string& err) {
    const pid_t child = startRenderer(arguments, output, errFile);
    if (child == -1) {
        return -1;
    }
    const int exitCode = exitCodeOf(child);
    err = fileContents(errFile);
    return exitCode;
}

TEST_F(RenderDestinations, ADeviceThatRefusesWritesFailsTheRenderAsAFileOrAsStandardOutput) {
    const ProgramRun named = runRenderer({"--report", "none", "--type", "mp3", file("in.wav"), "/dev/full"});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_NE(named.err.find("cannot write '/dev/full': No space left on device"), std::string::npos) << named.err;
    for (const char* type : {"mp3", "flac", "au"}) {
        SCOPED_TRACE(type);
        std::string err;
        EXPECT_EQ(runWithStandardOutput({"--report", "none", "--type", type, file("in.wav"), "-"}, "/dev/full",
                                        folder / "err", err),
                  1);
        EXPECT_NE(err.find("cannot write standard output: No space left on device"), std::string::npos) << err;
    }
}

TEST_F(RenderDestinations, StandardOutputIntoAFullDiskFails) {
    const SmallDisk disk(folder / "small", "16k");
    if (!disk.isMounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (not root, or no mount rights); the full-disk test needs one";
    }
    std::string err;
    EXPECT_EQ(runWithStandardOutput({"--report", "none", "--type", "wav", file("in.wav"), "-"},
                                    folder / "small" / "out.wav", folder / "err", err),
              1);
    EXPECT_NE(err.find("cannot write standard output: No space left on device"), std::string::npos) << err;
}

TEST_F(RenderDestinations, ALinkToTheProcesssOwnStandardOutputIsWrittenThrough) {
    fs::create_symlink("/proc/self/fd/1", folder / "through.flac");
    const ProgramRun run =
        runRendererThroughPipes({"--report", "none", "--dither-seed", "1", file("in.wav"), file("through.flac")}, "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(runRenderer({"--report", "none", "--dither-seed", "1", file("in.wav"), file("by-file.flac")}).exitCode,
              0);
    std::ofstream(folder / "received.flac", std::ios::binary) << run.out;
    EXPECT_EQ(readAudio(folder / "received.flac").samples, readAudio(folder / "by-file.flac").samples);
    EXPECT_TRUE(fs::is_symlink(folder / "through.flac"));
}

// Reads a FIFO to its end on a thread of its own, as a player would.
class FifoReader {
public:
    explicit FifoReader(fs::path fifo)
        : path(std::move(fifo)), reader([this] {
              const int descriptor = open(path.c_str(), O_RDONLY);
              char buffer[65536];
              for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
                  received.append(buffer, static_cast<std::size_t>(got));
              }
              close(descriptor);
          }) {}
    // Waits for the end; a reader still waiting for a writer is let go.
    std::string finish() {
        const int unblock = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) {
            close(unblock);
        }
        reader.join();
        return received;
    }

private:
    fs::path path;
    std::string received;
    std::thread reader;
};

TEST_F(RenderDestinations, AFifoIsWrittenInPlaceWithStreamingFormatsOnly) {
    // One dither seed for both, so the two outputs can be compared.
    ASSERT_EQ(runRenderer({"--dither-seed", "1", "--report", "none", file("in.wav"), file("by-file.flac")}).exitCode,
              0);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);

    FifoReader flac(folder / "fifo");
    const ProgramRun streamed =
        runRenderer({"--dither-seed", "1", "--report", "none", "--type", "flac", file("in.wav"), file("fifo")});
    const std::string bytes = flac.finish();
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    std::ofstream(folder / "received.flac", std::ios::binary) << bytes;
    EXPECT_EQ(readAudio(folder / "received.flac").samples, readAudio(folder / "by-file.flac").samples);

    FifoReader wav(folder / "fifo");
    const ProgramRun refused = runRenderer({"--report", "none", "--type", "wav", file("in.wav"), file("fifo")});
    EXPECT_EQ(wav.finish(), "") << "a refused format must send no byte";
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("cannot write this format into a pipe"), std::string::npos) << refused.err;

    struct stat kind {};
    ASSERT_EQ(lstat((folder / "fifo").c_str(), &kind), 0);
    EXPECT_TRUE(S_ISFIFO(kind.st_mode)) << "the FIFO was replaced";
}

TEST_F(RenderDestinations, ASymbolicLinkStaysAndItsTargetGetsTheRender) {
    fs::create_directories(folder / "takes");
    std::ofstream(folder / "takes" / "mix.wav") << "old";
    fs::create_symlink("takes/mix.wav", folder / "link.wav");
    fs::create_symlink(folder / "takes" / "new.wav", folder / "dangling.wav");
    for (const char* link : {"link.wav", "dangling.wav"}) {
        SCOPED_TRACE(link);
        const ProgramRun run = runRenderer({"--report", "none", file("in.wav"), file(link)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(folder / link));
        EXPECT_EQ(readAudio(folder / link).frames(), 88200u);
    }
    EXPECT_EQ(namesIn(folder / "takes"), (std::vector<std::string>{"mix.wav", "new.wav"}));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"dangling.wav", "in.wav", "link.wav", "takes"}));
}

TEST_F(RenderDestinations, ANameAsLongAsTheFolderTakesIsWritten) {
    const std::string longest = std::string(251, 'n') + ".wav";
    const ProgramRun run = runRenderer({"--report", "none", file("in.wav"), file(longest)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readAudio(folder / longest).frames(), 88200u);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"in.wav", longest}));
}

TEST_F(RenderDestinations, WhatCannotTakeAudioIsRefusedByName) {
    fs::create_directories(folder / "out.wav");
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{file("in.wav"), file("out.wav")}, "is a folder"},
        {{file("in.wav"), file(".")}, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ProgramRun run = runRenderer(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST_F(RenderDestinations, TemporaryFilesOfProcessesThatAreGoneAreRemoved) {
    // A process that has ended, and this one, which is alive.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string stale = ".quorval-render-" + std::to_string(gone) + "-AbC123";
    const std::string alive = ".quorval-render-" + std::to_string(getpid()) + "-XyZ789";
    std::ofstream(folder / stale) << "half";
    std::ofstream(folder / alive) << "half";
    std::ofstream(folder / ".quorval-render-notes") << "mine";
    ASSERT_EQ(runRenderer({"--report", "none", file("in.wav"), file("out.wav")}).exitCode, 0);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{alive, ".quorval-render-notes", "in.wav", "out.wav"}));
}

}  // namespace
