// The VST 2.x extensions: descriptive queries, pins, speaker arrangements,
// capabilities and the dispatcher opcodes that carry them. Unknown requests
// get the standard default answer 0.
#pragma once

#include "platform/vst/audioeffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Every parameter the effect declares can be automated unless an effect
    // says otherwise; hosts that ask hide automation for a "no".
    virtual bool canParameterBeAutomated(VstInt32 index) { return index >= 0 && index < numParams; }
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*properties*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*pluginInput*/,
                                       VstSpeakerArrangement* /*pluginOutput*/) {
        return false;
    }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return 2400; }

    // Asks the host to resize the editor's window (audioMasterSizeWindow).
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);

    // effVendorSpecific index and value of the hosts' content scale factor (in opt).
    static constexpr VstInt32 kScaleFactorIndex = fourCharId('P', 'r', 'e', 'S');
    static constexpr VstIntPtr kScaleFactorValue = fourCharId('A', 'e', 'C', 's');
};
