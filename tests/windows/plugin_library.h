// Loads the plug-in module the way a host does (LoadLibraryA and
// GetProcAddress on Windows, dlopen and dlsym on Linux) and creates effects
// through its entry, with a host callback that counts what it is told.
#pragma once

#include "platform/vst/aeffect.h"

#include <string>
#include <vector>

namespace host {

struct HostLog {
    std::vector<VstInt32> automatedIndices;
    std::vector<float> automatedValues;
    int displayUpdates = 0;
    int editGestures = 0;

    void clear() { *this = HostLog{}; }
};

// The log of the callback below; one host per program.
HostLog& hostLog();
VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return module != nullptr; }
    // The entry under one of its two export names, or null.
    VstPluginMainProc entry(const char* name) const;
    // A new effect through VSTPluginMain, or null.
    AEffect* create(audioMasterCallback callback = &hostCallback) const;

private:
    void* module = nullptr;
};

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f);
std::string dispatchText(AEffect* effect, VstInt32 opcode, VstInt32 index = 0);
void closeEffect(AEffect* effect);

}  // namespace host
