#include "tests/vst3/loaded_module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vst3test {

#if defined(_WIN32)
LoadedModule::LoadedModule(const std::string& unixOrWindowsPath, bool keepLoaded) : keep(keepLoaded) {
    // Under Wine the build's paths are Unix paths, which drive Z: holds.
    const std::string path =
        !unixOrWindowsPath.empty() && unixOrWindowsPath[0] == '/' ? "Z:" + unixOrWindowsPath : unixOrWindowsPath;
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    handle = reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
    if (handle == nullptr) {
        failure = "LoadLibraryW failed with error " + std::to_string(GetLastError()) + " for " + path;
    }
}

LoadedModule::~LoadedModule() {
    if (handle != nullptr && !keep) {
        FreeLibrary(reinterpret_cast<HMODULE>(handle));
    }
}

void* LoadedModule::symbol(const char* name) const {
    return handle != nullptr ? reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name))
                             : nullptr;
}
#else
LoadedModule::LoadedModule(const std::string& path, bool keepLoaded) : keep(keepLoaded) {
    // As Ardour opens a VST 3 module.
    handle = dlopen(path.c_str(), RTLD_LOCAL | RTLD_LAZY);
    if (handle == nullptr) {
        const char* message = dlerror();
        failure = message != nullptr ? message : "dlopen failed";
    }
}

LoadedModule::~LoadedModule() {
    if (handle != nullptr && !keep) {
        dlclose(handle);
    }
}

void* LoadedModule::symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }
#endif

}  // namespace vst3test
