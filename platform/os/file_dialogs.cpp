#include "platform/os/file_dialogs.h"

#ifdef _WIN32

#include "platform/os/wide_text.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

namespace quorval {

namespace {

using CommonFileDialog = BOOL(WINAPI*)(LPOPENFILENAMEW);

// comdlg32 is loaded when first needed, so the module links against nothing
// beyond the libraries every Windows program has.
CommonFileDialog commonDialog(const char* name) {
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    if (library == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<CommonFileDialog>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Room for a long path; the dialog says when a choice would not fit.
constexpr DWORD kFileBufferCharacters = 32768;

std::optional<std::string> runDialog(const FileDialogSettings& settings, const char* function) {
    const CommonFileDialog dialog = commonDialog(function);
    if (dialog == nullptr) {
        return std::nullopt;
    }
    // "description\0pattern\0" for each entry, closed by a second zero.
    std::wstring filter;
    for (const FileFilter& entry : settings.filters) {
        filter += widen(entry.description);
        filter += L'\0';
        filter += widen(entry.pattern);
        filter += L'\0';
    }
    filter += L'\0';

    std::vector<wchar_t> file(kFileBufferCharacters, L'\0');
    const std::wstring initialName = widen(settings.initialFileName);
    initialName.copy(file.data(), file.size() - 1);
    const std::wstring initialDirectory = widen(settings.initialDirectory);
    const std::wstring title = widen(settings.title);
    const std::wstring extension = widen(settings.defaultExtension);

    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = static_cast<HWND>(settings.ownerWindow);
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = static_cast<DWORD>(settings.filterIndex);
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
    request.lpstrTitle = title.c_str();
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // OFN_NOCHANGEDIR: the host's current directory is not ours to move.
    request.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (settings.fileMustExist) {
        request.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    }
    if (settings.overwritePrompt) {
        request.Flags |= OFN_OVERWRITEPROMPT;
    }
    if (!dialog(&request) || file[0] == 0) {
        return std::nullopt;
    }
    return narrow(file.data());
}

}  // namespace

std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings) {
    return runDialog(settings, "GetOpenFileNameW");
}

std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings) {
    return runDialog(settings, "GetSaveFileNameW");
}

}  // namespace quorval

#else

#include "platform/os/child_process.h"
#include "platform/os/dialog_presenter.h"
#include "platform/os/dialog_tool_arguments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace quorval {

namespace {

// Remembered with the answer so that a follow-up question appears in the tool that showed the file
// dialog.
enum class Tool { zenity, kdialog };

struct ToolAnswer {
    Tool tool;
    ChildResult result;
};

// zenity first, kdialog when zenity is not installed; nullopt when neither is.
std::optional<ToolAnswer> runDialogTool(const std::vector<std::string>& zenity,
                                        const std::vector<std::string>& kdialog) {
    // Only a tool that could not be started leads to the next one. A cancelled dialog is a result
    // with a nonzero exit status, so the user is not asked again by kdialog.
    if (auto result = runChildProcess(zenity)) {
        return ToolAnswer{Tool::zenity, *result};
    }
    if (auto result = runChildProcess(kdialog)) {
        return ToolAnswer{Tool::kdialog, *result};
    }
    return std::nullopt;
}

// The extensions of the preselected filter: "*.krb" gives "krb"; "*.*" and
// "*" give none, which lists every file.
std::vector<std::string> preselectedExtensions(const FileDialogSettings& settings) {
    std::vector<std::string> extensions;
    const std::size_t chosen = static_cast<std::size_t>(settings.filterIndex - 1);
    // The index is tested before use: 0 would turn chosen into a huge number. Without a valid
    // filter the list is empty and no file is filtered out.
    if (settings.filterIndex < 1 || chosen >= settings.filters.size()) {
        return extensions;
    }
    const std::string& patterns = settings.filters[chosen].pattern;
    std::size_t at = 0;
    // For "*.krb;*.krp" (11 characters) the pieces start at 0 and 6, then at becomes 12 and the
    // loop ends. A last piece without a semicolon ends at the string's size, through the min
    // above.
    while (at <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', at), patterns.size());
        const std::string pattern = patterns.substr(at, end - at);
        if (pattern.rfind("*.", 0) == 0 && pattern != "*.*" && pattern.size() > 2) {
            extensions.push_back(pattern.substr(2));
        } else if (pattern == "*" || pattern == "*.*") {
            // One pattern that matches everything makes the others pointless, so extensions
            // already collected are dropped.
            return {};
        }
        at = end + 1;
    }
    return extensions;
}

// Without a dialog tool: the toolkit's own chooser.
std::optional<std::string> runBuiltInChooser(const FileDialogSettings& settings, FileDialogKind kind) {
    ChooserRequest request;
    request.title = settings.title;
    request.folder = settings.initialDirectory;
    request.extensions = preselectedExtensions(settings);
    request.save = kind == FileDialogKind::save;
    request.fileName = settings.initialFileName;
    request.defaultExtension = settings.defaultExtension;
    request.confirmOverwrite = settings.overwritePrompt;
    request.owner = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(settings.ownerWindow));
    request.scale = settings.scale;
    std::optional<std::string> path;
    DialogPresenter* presenter = dialogPresenter();
    if (presenter == nullptr || !presenter->chooseFile(request, path)) {
        std::fputs("KRV Quorval: no file dialog can be shown without a display; please install zenity or kdialog.\n",
                   stderr);
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> chosenPath(const ChildResult& result) {
    std::string path = result.output;
    // The tools end their output with one line feed. Just one is removed, since a file name may
    // itself end in a line feed.
    if (!path.empty() && path.back() == '\n') {
        path.pop_back();
    }
    if (result.exitStatus != 0 || path.empty()) {
        return std::nullopt;
    }
    return path;
}

bool hasExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // The dot must lie in the last path component and not be its first character: "/a.b/song" and
    // "/a/.song" have no extension, "/a/song.krb" has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// The tool confirmed the name the user typed; a name we extended needs its
// own question before an existing file is replaced.
bool mayReplace(Tool tool, const std::string& path) {
    const std::string title = "Save";
    const std::string text = path + " already exists. Do you want to replace it?";
    const auto arguments =
        tool == Tool::zenity ? zenityQuestionArguments(title, text) : kdialogQuestionArguments(title, text);
    const auto answer = runChildProcess(arguments);
    // Only a clear yes allows the replacement. No, a closed window and a tool that fails to start
    // all count as no.
    return answer && answer->exitStatus == 0;
}

}  // namespace

std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings) {
    const auto answer = runDialogTool(zenityFileArguments(settings, FileDialogKind::open),
                                      kdialogFileArguments(settings, FileDialogKind::open));
    if (!answer) {
        return runBuiltInChooser(settings, FileDialogKind::open);
    }
    auto path = chosenPath(answer->result);
    // A tool may return a name typed by hand, so its existence is tested here.
    if (path && settings.fileMustExist && access(path->c_str(), F_OK) != 0) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings) {
    const auto answer = runDialogTool(zenityFileArguments(settings, FileDialogKind::save),
                                      kdialogFileArguments(settings, FileDialogKind::save));
    if (!answer) {
        return runBuiltInChooser(settings, FileDialogKind::save);
    }
    auto path = chosenPath(answer->result);
    // A name that has an extension, even a different one, is returned as the tool gave it.
    if (!path || settings.defaultExtension.empty() || hasExtension(*path)) {
        return path;
    }
    *path += "." + settings.defaultExtension;
    // "/a/song" has become "/a/song.krb", a file the tool never asked about. The question comes
    // last in the chain, so it appears only when prompting is wanted and the file exists.
    if (settings.overwritePrompt && access(path->c_str(), F_OK) == 0 && !mayReplace(answer->tool, *path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace quorval

#endif
