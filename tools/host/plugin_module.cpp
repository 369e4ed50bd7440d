#include "tools/host/plugin_module.h"

#include "tools/host/host_error.h"

#include <dlfcn.h>

#include <system_error>

PluginModule::PluginModule(const std::filesystem::path& file) : file(file) {
    std::error_code status;
    if (!std::filesystem::exists(file, status)) {
        throw HostError("cannot load plug-in " + quotedPath(file) + ": no such file");
    }
    if (std::filesystem::is_directory(file, status)) {
        throw HostError("cannot load plug-in " + quotedPath(file) + ": it is a folder");
    }
    // dlopen searches the library path for names without a slash; a file
    // named on the command line is meant as a path.
    const std::filesystem::path openPath = file.has_parent_path() ? file : "./" / file;
    handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw HostError("cannot load plug-in " + quotedPath(file) + ": " +
                        (reason != nullptr ? reason : "not a loadable library"));
    }
    void* symbol = dlsym(handle, "VSTPluginMain");
    if (symbol == nullptr) {
        symbol = dlsym(handle, "main");  // older plug-ins export only this name
    }
    if (symbol == nullptr) {
        dlclose(handle);
        throw HostError("cannot load plug-in " + quotedPath(file) + ": it exports neither VSTPluginMain nor main");
    }
    entryFunction = reinterpret_cast<VstPluginMainProc>(symbol);
}

PluginModule::PluginModule(VstPluginMainProc entry, std::filesystem::path name)
    : file(std::move(name)), entryFunction(entry) {
    if (entryFunction == nullptr) {
        throw HostError("no plug-in entry given for " + quotedPath(file));
    }
}

PluginModule::~PluginModule() {
    if (handle != nullptr) {
        dlclose(handle);
    }
}
