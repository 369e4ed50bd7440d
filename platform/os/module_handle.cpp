#include "platform/os/module_handle.h"

#if defined(_WIN32)
#include <windows.h>

namespace {
HINSTANCE loadedModule = nullptr;
}  // namespace

// The loader tells the DLL its own handle once, when it is attached.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        loadedModule = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

void* quorvalModuleHandle() {
    if (loadedModule == nullptr) {
        // Linked into an executable (the tests): no DllMain runs, so ask for
        // the module holding this function.
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&quorvalModuleHandle), &self);
        return self;
    }
    return loadedModule;
}

#else
#include <dlfcn.h>

void* quorvalModuleHandle() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&quorvalModuleHandle), &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
}
#endif
