// The module's exported entry points: the factory, and the calls a host
// makes right after loading and before unloading the module.
#include "vst3/factory.h"

#include <atomic>

#if defined(_WIN32)
#define QUORVAL_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define QUORVAL_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Hosts may enter the module more than once; only the count matters here.
std::atomic<int> entries{0};

bool enter() {
    entries.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool leave() {
    int count = entries.load(std::memory_order_relaxed);
    while (count > 0 && !entries.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
    return count > 0;
}
}  // namespace

QUORVAL_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { return quorval::vst3::Factory::acquire(); }

#if defined(_WIN32)
QUORVAL_VST3_EXPORT bool InitDll() { return enter(); }
QUORVAL_VST3_EXPORT bool ExitDll() { return leave(); }
#else
QUORVAL_VST3_EXPORT bool ModuleEntry(void* /*handle*/) { return enter(); }
QUORVAL_VST3_EXPORT bool ModuleExit() { return leave(); }
#endif
