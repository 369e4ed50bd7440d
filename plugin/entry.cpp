// The library's exported entry, under the two names hosts look for.
#include "plugin/autocomp.h"

#include <new>

#if defined(_WIN32)
#define QUORVAL_EXPORT extern "C" __declspec(dllexport)
#else
#define QUORVAL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
AEffect* createEffectInstance(audioMasterCallback audioMaster) {
    AutoComp* effect = new (std::nothrow) AutoComp(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}
}  // namespace

QUORVAL_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    // A host that cannot tell its version (or gives no callback) gets no effect.
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    return createEffectInstance(audioMaster);
}

#if !defined(_WIN32)
// Older hosts look for "main"; C++ cannot name a function that, so the
// symbol is set by an assembler label. On Windows the .def file adds it.
QUORVAL_EXPORT AEffect* vstMainAlias(audioMasterCallback audioMaster) __asm__("main");
AEffect* vstMainAlias(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif
