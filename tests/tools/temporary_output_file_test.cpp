// An output in the making replaces its target only when committed, and an
// interrupt removes it.
#include "tools/host/host_error.h"
#include "tools/render/temporary_output_file.h"
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace {

// The assertion demands that one write takes the whole text. When it fails, it returns from this
// helper only, so the calling test is marked failed but still runs on.
void writeText(int descriptor, const std::string& text) {
    ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(TemporaryOutputFile, ReplacesTheTargetOnlyOnCommit) {
    const ScratchFolder folder;
    std::ofstream(folder / "out.wav") << "old";
    {
        TemporaryOutputFile output(folder / "out.wav");
        writeText(output.descriptor(), "new");
        // The temporary file lies in its target's own folder, hence normally on the same file
        // system, which a rename over the target requires.
        EXPECT_EQ(output.temporaryPath().parent_path(), folder.path());
        EXPECT_EQ(fileContents(folder / "out.wav"), "old");
        output.commit();
    }
    EXPECT_EQ(fileContents(folder / "out.wav"), "new");
    // The full listing is compared, so a leftover temporary file would fail here even under a
    // hidden name.
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"out.wav"});
}

TEST(TemporaryOutputFile, WithoutCommitLeavesNothingAndTheTargetAlone) {
    const ScratchFolder folder;
    std::ofstream(folder / "out.wav") << "old";
    {
        TemporaryOutputFile output(folder / "out.wav");
        writeText(output.descriptor(), "half");
    }
    { TemporaryOutputFile output(folder / "fresh.wav"); }
    // Two outputs have been dropped uncommitted by now, one over an existing target and one for a
    // new name, so fresh.wav must not appear either.
    EXPECT_EQ(fileContents(folder / "out.wav"), "old");
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"out.wav"});
}

TEST(TemporaryOutputFile, RefusesAMissingFolderOrAFolderAsTarget) {
    const ScratchFolder folder;
    EXPECT_THROW(TemporaryOutputFile(folder / "no" / "out.wav"), HostError);
    EXPECT_THROW(TemporaryOutputFile(folder.path()), HostError);
}

TEST(TemporaryOutputFileDeathTest, AnInterruptRemovesTheTemporaryFileAndExitsNonZero) {
    const ScratchFolder folder;
    std::ofstream(folder / "out.wav") << "old";
    // The block runs in a child process, so the signal ends that child and this process can
    // inspect the folder afterwards. Running past the raise to the end of the block would fail the
    // test.
    EXPECT_EXIT(
        {
            TemporaryOutputFile output(folder / "out.wav");
            writeText(output.descriptor(), "half");
            std::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "interrupted");
    EXPECT_EQ(fileContents(folder / "out.wav"), "old");
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"out.wav"});
}

TEST(TemporaryOutputFileDeathTest, AHangUpOrABrokenPipeCleansUpLikeAnInterrupt) {
    // Each signal has its own exit code: 128 + 2 = 130 for SIGINT, 129 for SIGHUP and 141 for
    // SIGPIPE.
    for (const int signalNumber : {SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signalNumber);
        const ScratchFolder folder;
        std::ofstream(folder / "out.wav") << "old";
        EXPECT_EXIT(
            {
                TemporaryOutputFile output(folder / "out.wav");
                writeText(output.descriptor(), "half");
                std::raise(signalNumber);
            },
            ::testing::ExitedWithCode(128 + signalNumber), "interrupted");
        EXPECT_EQ(fileContents(folder / "out.wav"), "old");
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"out.wav"});
    }
}

}  // namespace
