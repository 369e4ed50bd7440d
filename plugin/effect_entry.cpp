#include "plugin/effect_entry.h"

#include "plugin/autocomp.h"

#include <new>

AEffect* createQuorvalEffect(audioMasterCallback audioMaster) {
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    AutoComp* effect = new (std::nothrow) AutoComp(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}
