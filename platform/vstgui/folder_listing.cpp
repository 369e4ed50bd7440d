#include "platform/vstgui/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace VSTGUI {

namespace {

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool wanted(const std::string& name, const std::vector<std::string>& extensions) {
    if (extensions.empty()) {
        return true;
    }
    // The last dot decides: "a.tar.gz" matches "gz" but not "tar.gz".
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    const std::string extension = lowerCase(name.substr(dot + 1));
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& e) { return lowerCase(e) == extension; });
}

}  // namespace

std::vector<FolderEntry> listFolder(const std::string& folder, const std::vector<std::string>& extensions) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
    // On an error increment() turns the iterator into the end, so the entries read so far are
    // kept.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // A separate error code, so that a dangling link is skipped without ending the loop
        // through `error`.
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);  // follows links, as a user expects
        if (isFolder || (it->is_regular_file(kindError) && wanted(name, extensions))) {
            entries.push_back({name, isFolder});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        const std::string left = lowerCase(a.name);
        const std::string right = lowerCase(b.name);
        // Names that differ in case alone still get a fixed order, "A.txt" before "a.txt";
        // std::sort does not keep equal elements in place.
        return left != right ? left < right : a.name < b.name;
    });
    return entries;
}

std::string parentFolder(const std::string& folder) {
    std::string path = folder;
    // Stopping at one character keeps the root: "/" stays "/", its slash is at 0, and substr(0, 1)
    // gives "/" again.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return "/";
    }
    return path.substr(0, slash + 1);
}

bool hasExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // A dot in a folder name does not count: in "a.b/c" the dot is at 1 and the slash at 3, and 1
    // > 4 fails.
    return dot != std::string::npos && (slash == std::string::npos ? dot > 0 : dot > slash + 1);
}

}  // namespace VSTGUI
