// Whole-file reading and atomic saving: read-only files load, a failed save
// leaves the old file whole and no temporary file behind.
#include "tests/platform/os/scratch_directory.h"
#include "platform/os/whole_file_io.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorval;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return bytes;
}

Bytes contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t entriesIn(const std::filesystem::path& directory) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
}

// Root may open any file for writing, so a read-only file proves nothing
// unless the read happens under an ordinary user id.
class OrdinaryUser {
public:
    OrdinaryUser() : wasRoot(geteuid() == 0) {
        if (wasRoot && seteuid(65534) != 0) {
            ADD_FAILURE() << "cannot drop to an ordinary user id";
        }
    }
    ~OrdinaryUser() {
        if (wasRoot && seteuid(0) != 0) {
            std::abort();
        }
    }

private:
    bool wasRoot;
};

}  // namespace

TEST(WholeFileIo, SavedBytesReadBackAndReplaceTheOldFile) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("bank.krb");
    ASSERT_TRUE(writeFileAtomically(path, pattern(2381, 1)));
    ASSERT_TRUE(writeFileAtomically(path, pattern(77, 2)));
    EXPECT_EQ(pattern(77, 2), readFileBytes(path, 1 << 16));
    EXPECT_EQ(1u, entriesIn(scratch.path()));
}

TEST(WholeFileIo, ReadOnlyFileLoads) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("factory.krv");
    ASSERT_TRUE(writeFileAtomically(path, pattern(77, 3)));
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    ASSERT_EQ(0, chmod(scratch.path().c_str(), 0755));

    std::optional<Bytes> read;
    {
        OrdinaryUser user;
        read = readFileBytes(path, 1 << 16);
    }
    EXPECT_EQ(pattern(77, 3), read);
}

TEST(WholeFileIo, ReadingStopsAtTheLimitAndFailsForMissingFilesAndFolders) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("long.krb");
    ASSERT_TRUE(writeFileAtomically(path, pattern(10000, 4)));
    EXPECT_EQ(pattern(4326, 4), readFileBytes(path, 4326));
    EXPECT_EQ(std::nullopt, readFileBytes(scratch.file("missing.krb"), 100));
    EXPECT_EQ(std::nullopt, readFileBytes(scratch.path().string(), 100));
    // An endless device ends at the limit instead of filling memory.
    EXPECT_EQ(Bytes(5000, 0), readFileBytes("/dev/zero", 5000));
}

TEST(WholeFileIo, FailedSaveKeepsTheOldFileWhole) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("bank.krb");
    const Bytes old = pattern(2381, 5);
    ASSERT_TRUE(writeFileAtomically(path, old));

    // A file size limit below the new contents makes the write fail part way,
    // as a full disk would.
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const bool saved_ok = writeFileAtomically(path, pattern(2381, 6));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(old, contentsOf(path));
    EXPECT_EQ(1u, entriesIn(scratch.path())) << "temporary file left behind";
}

TEST(WholeFileIo, SaveThatCannotReplaceLeavesNothingBehind) {
    ScratchDirectory scratch;
    // A folder in the way of the rename, and a folder that does not exist.
    const std::string folder = scratch.file("taken.krb");
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/inside") << "kept";

    EXPECT_FALSE(writeFileAtomically(folder, pattern(77, 7)));
    EXPECT_FALSE(writeFileAtomically(scratch.file("no/such/folder.krv"), pattern(77, 7)));
    EXPECT_EQ(1u, entriesIn(scratch.path()));
    EXPECT_EQ(1u, entriesIn(folder));
}

TEST(WholeFileIo, SavingThroughALinkReplacesTheFileItPointsTo) {
    ScratchDirectory scratch;
    const std::string target = scratch.file("real.krv");
    const std::string link = scratch.file("link.krv");
    ASSERT_TRUE(writeFileAtomically(target, pattern(77, 8)));
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(writeFileAtomically(link, pattern(77, 9)));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(pattern(77, 9), contentsOf(target));
}

TEST(WholeFileIo, AnUnreadableFileOrFolderSaysPermissionDenied) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("locked.krv");
    ASSERT_TRUE(writeFileAtomically(path, pattern(77, 10)));
    ASSERT_EQ(0, chmod(path.c_str(), 0000));
    ASSERT_EQ(0, chmod(scratch.path().c_str(), 0555));

    FileProblem readProblem = FileProblem::none;
    FileProblem writeProblem = FileProblem::none;
    std::optional<Bytes> read;
    bool saved = true;
    {
        OrdinaryUser user;
        read = readFileBytes(path, 1 << 16, &readProblem);
        saved = writeFileAtomically(scratch.file("new.krv"), pattern(77, 11), &writeProblem);
    }
    EXPECT_EQ(std::nullopt, read);
    EXPECT_EQ(FileProblem::permissionDenied, readProblem);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileProblem::permissionDenied, writeProblem);
    EXPECT_STREQ("permission denied", describeFileProblem(readProblem));
}
