// Files saved, replaced and read under names in any script, in a folder whose
// name holds such letters too. On Windows this goes through the wide
// functions; the names are checked on disk by the C++ library's own UTF-16
// path, so a name stored in the wrong code page is caught.
#include "platform/os/user_folders.h"
#include "platform/os/whole_file_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace quorval;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder named in four scripts under the temporary folder.
class UnicodeFolder {
public:
    UnicodeFolder() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root = std::filesystem::temp_directory_path() /
               fromUtf8(
                   "krv-\xD0\x9F\xD1\x80\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82\xD1\x8B \xCE\xAE\xCF\x87\xCE\xBF\xCF\x82 "
                   "\xE9\x9F\xB3 \xF0\x9F\x8E\x9B-" +
                   std::to_string(stamp));
        std::filesystem::create_directories(root);
    }
    ~UnicodeFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string file(const std::string& name) const { return toUtf8(root / fromUtf8(name)); }
    std::filesystem::path root;
};

}  // namespace

TEST(UnicodeFiles, NamesInAnyScriptSaveReplaceAndLoadUnderTheirExactName) {
    const std::vector<std::string> names{
        "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB 1.krv",  // Cyrillic
        "\xCE\x89\xCF\x87\xCE\xBF\xCF\x82.krv",            // Greek
        "\xE9\x9F\xB3\xE8\x89\xB2.krb",                    // CJK
        "Snow \xE2\x98\x83 \xF0\x9F\x8E\xB8.krb",          // outside the Basic Multilingual Plane
        "plain.krv",
    };
    UnicodeFolder folder;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = folder.file(names[i]);
        const Bytes first(77, static_cast<std::uint8_t>(i));
        const Bytes second(2381, static_cast<std::uint8_t>(i + 100));
        FileProblem problem = FileProblem::writeFailed;
        ASSERT_TRUE(writeFileAtomically(path, first, &problem)) << names[i] << ": " << describeFileProblem(problem);
        EXPECT_EQ(problem, FileProblem::none);
        ASSERT_TRUE(writeFileAtomically(path, second)) << names[i] << ": replacing";
        EXPECT_TRUE(std::filesystem::exists(folder.root / fromUtf8(names[i]))) << names[i] << ": not under its name";
        EXPECT_EQ(readFileBytes(path, 1 << 16, &problem), second) << names[i];
        EXPECT_EQ(problem, FileProblem::none);
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.root)) {
        ++entries;
    }
    EXPECT_EQ(entries, names.size()) << "a temporary file or a misnamed copy was left";
}

TEST(UnicodeFiles, AFileThatCannotBeOpenedSaysWhy) {
    UnicodeFolder folder;
    // A folder named like the preset fails even for root.
    const std::string taken = folder.file("\xD0\x91\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0.krv");
    std::filesystem::create_directory(fromUtf8(taken));
    FileProblem problem = FileProblem::none;
    EXPECT_EQ(readFileBytes(taken, 100, &problem), std::nullopt);
    EXPECT_EQ(problem, FileProblem::isAFolder);
    EXPECT_FALSE(writeFileAtomically(taken, Bytes(77, 1), &problem));
    EXPECT_EQ(problem, FileProblem::isAFolder);

    EXPECT_EQ(readFileBytes(folder.file("missing \xE2\x98\x83.krv"), 100, &problem), std::nullopt);
    EXPECT_EQ(problem, FileProblem::notFound);
    EXPECT_FALSE(writeFileAtomically(folder.file("no such \xE9\x9F\xB3/x.krv"), Bytes(77, 1), &problem));
    EXPECT_EQ(problem, FileProblem::notFound);
    EXPECT_STRNE(describeFileProblem(problem), "");
}

TEST(UserFolder, TheFirstDialogsFolderIsTheUsersOwnNotTheWorkingFolder) {
    const std::string folder = userDocumentsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fromUtf8(folder).is_absolute()) << folder;
    EXPECT_NE(fromUtf8(folder), std::filesystem::current_path()) << "the host's working folder";
}
