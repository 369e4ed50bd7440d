#include "platform/os/user_folders.h"

#ifdef _WIN32

#include "platform/os/wide_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace quorval {

std::string userDocumentsFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path != nullptr) {
        folder = narrow(path);
    }
    CoTaskMemFree(path);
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
