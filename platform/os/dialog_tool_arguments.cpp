#include "platform/os/dialog_tool_arguments.h"

#include "platform/os/message_box.h"

#include <cstdint>

namespace quorval {

namespace {

// The filters in the order the tools should list them.
std::vector<FileFilter> preselectedFirst(const FileDialogSettings& settings) {
    std::vector<FileFilter> ordered;
    const std::size_t chosen = static_cast<std::size_t>(settings.filterIndex - 1);
    // filterIndex is 1-based. With filters A, B, C and index 2, chosen is 1 and the result is B,
    // A, C. An index of 0 or one past the end moves nothing and the given order stays.
    if (settings.filterIndex >= 1 && chosen < settings.filters.size()) {
        ordered.push_back(settings.filters[chosen]);
    }
    for (std::size_t i = 0; i < settings.filters.size(); ++i) {
        if (ordered.empty() || i != chosen) {
            ordered.push_back(settings.filters[i]);
        }
    }
    return ordered;
}

// "*.*" is the Windows way of saying every file; on Linux that is "*".
std::string toolPattern(const std::string& pattern) { return pattern == "*.*" ? std::string("*") : pattern; }

}  // namespace

std::string initialDialogPath(const FileDialogSettings& settings) {
    std::string path = settings.initialDirectory;
    // "/home/u" and "a.krb" give "/home/u/a.krb", with or without a slash after the folder. If
    // both are empty the result is empty, which callers test for.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + settings.initialFileName;
}

std::vector<std::string> zenityFileArguments(const FileDialogSettings& settings, FileDialogKind kind) {
    std::vector<std::string> arguments{"zenity", "--file-selection", "--title=" + settings.title};
    if (kind == FileDialogKind::save) {
        arguments.emplace_back("--save");
        if (settings.overwritePrompt) {
            arguments.emplace_back("--confirm-overwrite");
        }
    }
    const std::string start = initialDialogPath(settings);
    if (!start.empty()) {
        arguments.push_back("--filename=" + start);
    }
    for (const FileFilter& filter : preselectedFirst(settings)) {
        arguments.push_back("--file-filter=" + filter.description + " | " + toolPattern(filter.pattern));
    }
    // On Linux the pointer carries an X11 window id, not an address to follow, so it is printed as
    // a decimal number.
    if (settings.ownerWindow != nullptr) {
        arguments.emplace_back("--modal");
        arguments.push_back("--attach=" + std::to_string(reinterpret_cast<std::uintptr_t>(settings.ownerWindow)));
    }
    return arguments;
}

std::vector<std::string> zenityErrorArguments(const char* text) {
    // Without --no-markup zenity would read characters such as < and & in the text as markup.
    return {"zenity", "--error", std::string("--title=") + kErrorCaption,
            std::string("--text=") + (text != nullptr ? text : ""), "--no-markup"};
}

std::vector<std::string> zenityQuestionArguments(const std::string& title, const std::string& text) {
    return {"zenity", "--question", "--title=" + title, "--text=" + text, "--no-markup"};
}

std::vector<std::string> kdialogFileArguments(const FileDialogSettings& settings, FileDialogKind kind) {
    std::string filters;
    for (const FileFilter& filter : preselectedFirst(settings)) {
        // All filters travel in one argument, separated by line feeds, with the pattern before the
        // description: "*.krb|Banks". zenity takes the opposite order and one option per filter.
        if (!filters.empty()) {
            filters += '\n';
        }
        filters += toolPattern(filter.pattern) + "|" + filter.description;
    }
    std::string start = initialDialogPath(settings);
    // The start path is positional and the filters follow it, so it cannot be left out; "." stands
    // for the current directory.
    if (start.empty()) {
        start.push_back('.');
    }
    std::vector<std::string> arguments{"kdialog", "--title", settings.title};
    if (settings.ownerWindow != nullptr) {
        arguments.emplace_back("--attach");
        arguments.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(settings.ownerWindow)));
    }
    arguments.emplace_back(kind == FileDialogKind::save ? "--getsavefilename" : "--getopenfilename");
    arguments.push_back(start);
    arguments.push_back(filters);
    return arguments;
}

std::vector<std::string> kdialogErrorArguments(const char* text) {
    return {"kdialog", "--title", kErrorCaption, "--error", text != nullptr ? text : ""};
}

std::vector<std::string> kdialogQuestionArguments(const std::string& title, const std::string& text) {
    // kdialog exits with 0 for yes here, as zenity does for its question, so a caller can test
    // both the same way.
    return {"kdialog", "--title", title, "--warningyesno", text};
}

}  // namespace quorval
