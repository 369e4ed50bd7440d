// A shared library loaded by path (UTF-8), as a host loads a plug-in module:
// dlopen on Linux, LoadLibraryW on Windows.
#pragma once

#include <string>

namespace vst3test {

class LoadedModule {
public:
    explicit LoadedModule(const std::string& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return handle != nullptr; }
    const std::string& error() const { return failure; }
    void* symbol(const char* name) const;
    void* nativeHandle() const { return handle; }

private:
    void* handle = nullptr;
    std::string failure;
};

}  // namespace vst3test
