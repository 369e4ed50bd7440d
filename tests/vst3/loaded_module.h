// A shared library loaded by path (UTF-8), as a host loads a plug-in module:
// dlopen on Linux, LoadLibraryW on Windows.
#pragma once

#include <string>

namespace vst3test {

class LoadedModule {
public:
    // keepLoaded: never unloaded, as by a host that unloads nothing before
    // it quits (what the module's libraries keep then still has their name).
    explicit LoadedModule(const std::string& path, bool keepLoaded = false);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return handle != nullptr; }
    const std::string& error() const { return failure; }
    void* symbol(const char* name) const;
    void* nativeHandle() const { return handle; }

private:
    void* handle = nullptr;
    bool keep = false;
    std::string failure;
};

}  // namespace vst3test
