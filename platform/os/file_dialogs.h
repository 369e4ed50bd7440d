// The system's dialogs for choosing a file to open or to save. Windows uses
// its common dialogs; Linux runs zenity, or kdialog when zenity is missing,
// or shows the toolkit's own chooser when neither is installed (it lists
// the files of the preselected filter).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorval {

struct FileFilter {
    std::string description;  // "KRV Banks"
    std::string pattern;      // "*.krb"; "*.*" means every file
};

struct FileDialogSettings {
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 1;           // 1-based, the filter preselected
    std::string defaultExtension;  // without the dot; added to a typed name without one
    std::string initialDirectory;  // a trailing separator is optional
    std::string initialFileName;   // bare name, may be empty
    bool fileMustExist = false;    // open dialogs: file and folder must exist
    bool overwritePrompt = false;  // save dialogs: ask before replacing a file
    // HWND on Windows; on Linux the X11 window id, for keeping the dialog
    // above the editor. nullptr for none.
    void* ownerWindow = nullptr;
    // The editor's size (1 for 100 %), for the toolkit's own chooser.
    double scale = 1.0;
};

// The full path chosen, or nullopt when the user cancels or no dialog could
// be shown. Neither changes the process's current directory.
std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings);
std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings);

}  // namespace quorval
