#include "platform/os/user_folders.h"

#ifdef _WIN32

#include "platform/os/wide_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace quorval {

namespace {

using KnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
using FreeTaskMemory = void(WINAPI*)(LPVOID);

template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryW(library);
    return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

}  // namespace

std::string userDocumentsFolder() {
    // Looked up when needed, as the common dialogs are: the modules import
    // nothing beyond the libraries every Windows program has.
    static const auto knownFolderPath = systemFunction<KnownFolderPath>(L"shell32.dll", "SHGetKnownFolderPath");
    static const auto freeTaskMemory = systemFunction<FreeTaskMemory>(L"ole32.dll", "CoTaskMemFree");
    std::string folder;
    PWSTR path = nullptr;
    if (knownFolderPath != nullptr && SUCCEEDED(knownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) &&
        path != nullptr) {
        folder = narrow(path);
    }
    if (path != nullptr && freeTaskMemory != nullptr) {
        freeTaskMemory(path);
    }
    if (folder.empty()) {
        if (const wchar_t* profile = _wgetenv(L"USERPROFILE")) {
            folder = narrow(profile);
        }
    }
    return folder;
}

}  // namespace quorval

#else

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quorval {

std::string userDocumentsFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return {};
}

}  // namespace quorval

#endif
