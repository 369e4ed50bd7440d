// The module handle is the one of the module that holds the plug-in code,
// as the system loader knows it.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace {

using Probe = void* (*)();

TEST(ModuleHandle, IsTheLoadedModuleOfThePluginCode) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(QUORVAL_PROBE_PATH);
    ASSERT_NE(module, nullptr);
    // The step through void* avoids compiler warnings about casting between unlike function types.
    auto probe = reinterpret_cast<Probe>(reinterpret_cast<void*>(GetProcAddress(module, "probeModuleHandle")));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), static_cast<void*>(module));
    // A lookup with a null name gives the handle of the running program, a plausible wrong answer
    // for code inside a library.
    EXPECT_NE(probe(), static_cast<void*>(GetModuleHandleA(nullptr))) << "not the program's handle";
    FreeLibrary(module);
#else
    void* module = dlopen(QUORVAL_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto probe = reinterpret_cast<Probe>(dlsym(module, "probeModuleHandle"));
    ASSERT_NE(probe, nullptr);
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(module, RTLD_DI_LINKMAP, &map), 0);
    // What dlopen returns is an opaque handle, not an address, so the comparison uses the load
    // address from the loader's link map.
    EXPECT_EQ(probe(), reinterpret_cast<void*>(map->l_addr));
    EXPECT_NE(probe(), nullptr);
    dlclose(module);
#endif
}

}  // namespace
