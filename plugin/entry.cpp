// The library's exported entry, under the two names hosts look for.
#include "plugin/effect_entry.h"

#if defined(_WIN32)
#define QUORVAL_EXPORT extern "C" __declspec(dllexport)
#else
#define QUORVAL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QUORVAL_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) { return createQuorvalEffect(audioMaster); }

#if !defined(_WIN32)
// Older hosts look for "main"; C++ cannot name a function that, so the
// symbol is set by an assembler label. On Windows the .def file adds it.
QUORVAL_EXPORT AEffect* vstMainAlias(audioMasterCallback audioMaster) __asm__("main");
AEffect* vstMainAlias(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif
