// A plug-in file opened with dlopen, and its exported entry.
#pragma once

#include "platform/vst/aeffect.h"

#include <filesystem>

class PluginModule {
public:
    // Throws HostError when the file is missing, cannot be loaded, or exports
    // neither VSTPluginMain nor main.
    explicit PluginModule(const std::filesystem::path& file);
    // A plug-in linked into this program: its entry called directly, `name`
    // only for messages.
    PluginModule(VstPluginMainProc entry, std::filesystem::path name);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    VstPluginMainProc entry() const { return entryFunction; }
    const std::filesystem::path& path() const { return file; }

private:
    std::filesystem::path file;
    void* handle = nullptr;
    VstPluginMainProc entryFunction = nullptr;
};
