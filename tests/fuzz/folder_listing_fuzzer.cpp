// The built-in chooser's folder listing, over a scratch folder holding
// files and folders whose names are any bytes a file system allows, and its
// path helpers on any text. The listing holds exactly the visible folders
// and the visible files of a wanted extension, folders first, each group in
// order regardless of case.
#include "platform/vstgui/folder_listing.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace VSTGUI;
namespace fs = std::filesystem;

namespace {

std::string scratch;

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool isEntryName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void checkPathHelpers(const std::string& path) {
    const std::string parent = parentFolder(path);
    FUZZ_CHECK(!parent.empty() && parent.back() == '/');
    if (parent != "/") {
        FUZZ_CHECK(path.compare(0, parent.size(), parent) == 0);
        FUZZ_CHECK(parent.size() < path.size());
    }
    if (hasExtension(path)) {
        const std::size_t slash = path.find_last_of('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        FUZZ_CHECK(last.find('.', 1) != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = quorval::fuzz::useSettingsBesideProgram("folder_listing") + "/listed";
    return 0;
}

// Input: the wanted extensions separated by commas, then a newline, then
// entry names separated by newlines; a name ending in '/' is a folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = quorval::fuzz::textOf(data, size);
    const std::size_t newline = text.find('\n');
    std::vector<std::string> extensions;
    if (newline != 0 && !text.empty()) {
        extensions = split(text.substr(0, newline), ',');
    }
    const std::vector<std::string> names =
        newline == std::string_view::npos ? std::vector<std::string>{} : split(text.substr(newline + 1), '\n');

    std::error_code error;
    fs::remove_all(scratch, error);
    if (!fs::create_directories(scratch, error)) {
        return 0;  // a full disk, say
    }
    std::set<std::string> folders;
    std::set<std::string> files;
    for (std::size_t i = 0; i < names.size() && i < 16; ++i) {
        checkPathHelpers(names[i]);
        const bool folder = !names[i].empty() && names[i].back() == '/';
        const std::string name = folder ? names[i].substr(0, names[i].size() - 1) : names[i];
        if (!isEntryName(name) || folders.count(name) != 0 || files.count(name) != 0) {
            continue;
        }
        // A name the file system refuses is no entry.
        if (folder) {
            if (fs::create_directory(fs::path(scratch) / name, error)) {
                folders.insert(name);
            }
        } else if (std::ofstream(fs::path(scratch) / name).put('x')) {
            files.insert(name);
        }
    }

    const std::vector<FolderEntry> listed = listFolder(scratch, extensions);
    std::size_t listedFolders = 0;
    std::size_t listedFiles = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const FolderEntry& entry = listed[i];
        FUZZ_CHECK(!entry.name.empty() && entry.name[0] != '.');
        FUZZ_CHECK((entry.folder ? folders : files).count(entry.name) == 1);
        (entry.folder ? listedFolders : listedFiles) += 1;
        if (!entry.folder && !extensions.empty()) {
            const std::size_t dot = entry.name.find_last_of('.');
            FUZZ_CHECK(dot != std::string::npos && dot > 0);
            const std::string extension = lowerCase(entry.name.substr(dot + 1));
            FUZZ_CHECK(std::any_of(extensions.begin(), extensions.end(),
                                   [&](const std::string& e) { return lowerCase(e) == extension; }));
        }
        if (i > 0) {
            const FolderEntry& previous = listed[i - 1];
            FUZZ_CHECK(previous.folder || !entry.folder);
            if (previous.folder == entry.folder) {
                FUZZ_CHECK(lowerCase(previous.name) <= lowerCase(entry.name));
            }
        }
    }
    const auto visible = [](const std::set<std::string>& set) {
        return static_cast<std::size_t>(
            std::count_if(set.begin(), set.end(), [](const std::string& n) { return n[0] != '.'; }));
    };
    FUZZ_CHECK(listedFolders == visible(folders));
    if (extensions.empty()) {
        FUZZ_CHECK(listedFiles == visible(files));
    }
    for (const std::string& name : files) {
        const std::size_t dot = name.find_last_of('.');
        if (name[0] != '.' && dot != std::string::npos &&
            std::find(extensions.begin(), extensions.end(), name.substr(dot + 1)) != extensions.end()) {
            FUZZ_CHECK(std::any_of(listed.begin(), listed.end(), [&](const FolderEntry& e) { return e.name == name; }));
        }
    }
    return 0;
}
