// A plug-in file that fails in one chosen way: FAKE_NO_ENTRY exports no
// entry, FAKE_NULL_ENTRY's entry creates nothing, FAKE_BAD_MAGIC returns a
// record without the VST magic. FAKE_METER works: it halves its input and
// answers our vendor request for the meter with that gain, 0.5.
#include "platform/vst/aeffect.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_NO_ENTRY)
FAKE_EXPORT int notAnEntry() { return 0; }
#elif defined(FAKE_METER)
namespace {
constexpr VstInt32 kQuorvalId = fourCharId('K', 'R', 'Q', 'V');
constexpr double kGain = 0.5;

VstIntPtr dispatch(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    if (opcode == effVendorSpecific && index == kQuorvalId && value == 3 && ptr != nullptr) {
        *static_cast<double*>(ptr) = kGain;
        return 1;
    }
    return 0;
}

template <typename Sample>
void halve(AEffect*, Sample** inputs, Sample** outputs, VstInt32 frames) {
    for (int channel = 0; channel < 2; ++channel) {
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[channel][i] = static_cast<Sample>(inputs[channel][i] * kGain);
        }
    }
}
}  // namespace

FAKE_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    static AEffect record{};
    record.magic = kEffectMagic;
    record.dispatcher = dispatch;
    record.processReplacing = halve<float>;
    record.processDoubleReplacing = halve<double>;
    record.numInputs = 2;
    record.numOutputs = 2;
    record.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    record.uniqueID = kQuorvalId;
    return &record;
}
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
