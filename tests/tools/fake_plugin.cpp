// A plug-in file that fails in one chosen way: FAKE_NO_ENTRY exports no
// entry, FAKE_NULL_ENTRY's entry creates nothing, FAKE_BAD_MAGIC returns a
// record without the VST magic.
#include "aeffect.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_NO_ENTRY)
FAKE_EXPORT int notAnEntry() { return 0; }
#else
FAKE_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
#if defined(FAKE_NULL_ENTRY)
    return nullptr;
#else
    static AEffect record{};
    record.magic = fourCharId('N', 'o', 'p', 'e');
    return &record;
#endif
}
#endif
