// What the built-in file chooser lists of a folder.
#pragma once

#include <string>
#include <vector>

namespace VSTGUI {

struct FolderEntry {
    std::string name;
    bool folder = false;
};

// The subfolders, then the files whose extension is one of `extensions`
// (without the dot, compared case-insensitively; an empty list takes every
// file), each group sorted case-insensitively. Names starting with a dot
// are hidden. An unreadable folder lists nothing.
std::vector<FolderEntry> listFolder(const std::string& folder, const std::vector<std::string>& extensions);

// The folder above `folder` ("/a/b/" or "/a/b" gives "/a/"); "/" stays.
std::string parentFolder(const std::string& folder);

// True when the name's last dot (not its first character) starts an extension.
bool hasExtension(const std::string& name);

}  // namespace VSTGUI
