#include "tests/windows/plugin_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

HostLog& hostLog() {
    static HostLog log;
    return log;
}

VstIntPtr hostCallback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/, void* /*ptr*/,
                       float opt) {
    HostLog& log = hostLog();
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterAutomate:
            // The two vectors stay parallel: element n of both comes from the same call.
            log.automatedIndices.push_back(index);
            log.automatedValues.push_back(opt);
            return 0;
        case audioMasterUpdateDisplay: ++log.displayUpdates; return 0;
        case audioMasterBeginEdit:
        case audioMasterEndEdit: ++log.editGestures; return 0;
        default: return 0;  // pins connected, nothing else known
    }
}

PluginLibrary::PluginLibrary(const std::string& path) {
#if defined(_WIN32)
    module = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
#else
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

PluginLibrary::~PluginLibrary() {
    if (module == nullptr) {
        return;
    }
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module));
#else
    dlclose(module);
#endif
}

VstPluginMainProc PluginLibrary::entry(const char* name) const {
    if (module == nullptr) {
        return nullptr;
    }
#if defined(_WIN32)
    return reinterpret_cast<VstPluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
#else
    return reinterpret_cast<VstPluginMainProc>(dlsym(module, name));
#endif
}

AEffect* PluginLibrary::create(audioMasterCallback callback) const {
    const VstPluginMainProc main = entry("VSTPluginMain");
    AEffect* effect = main != nullptr ? main(callback) : nullptr;
    if (effect != nullptr) {
        dispatch(effect, effOpen);
    }
    return effect;
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string dispatchText(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    // Zero-filled, so an opcode that writes nothing gives an empty string; an answer must fit 256
    // bytes with its terminator.
    char text[256] = {};
    dispatch(effect, opcode, index, 0, text);
    return text;
}

void closeEffect(AEffect* effect) {
    // Null is accepted so that closeEffect(library.create()) also works when creation fails.
    if (effect != nullptr) {
        dispatch(effect, effClose);
    }
}

}  // namespace host
