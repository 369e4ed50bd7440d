#include "platform/vst/audioeffect.h"

#include "platform/vst/aeffeditor.h"

#include <algorithm>
#include <cstring>

// With maxChars 3, "Gain" becomes "Gai" and dst[3] gets the terminator. A null src gives an empty
// string, while a null dst or a negative maxChars writes nothing.
void vstCopyString(char* dst, const char* src, int maxChars) {
    if (dst == nullptr || maxChars < 0) {
        return;
    }
    int length = 0;
    if (src != nullptr) {
        while (length < maxChars && src[length] != 0) {
            ++length;
        }
        std::memcpy(dst, src, static_cast<std::size_t>(length));
    }
    dst[length] = 0;
}

namespace {

AudioEffect* effectOf(AEffect* e) { return e != nullptr ? static_cast<AudioEffect*>(e->object) : nullptr; }

VstIntPtr dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(e);
    if (effect == nullptr) {
        return 0;
    }
    // The effect runs its own close first and is then deleted. The AEffect record lives inside the
    // object, so e dangles afterwards and the host must not use it again; the dispatcher's own
    // answer is dropped in favour of a fixed 1.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void processAccumulating(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->process(inputs, outputs, sampleFrames);
    }
}

void processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->processReplacing(inputs, outputs, sampleFrames);
    }
}

void processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->processDoubleReplacing(inputs, outputs, sampleFrames);
    }
}

void setParameterEntry(AEffect* e, VstInt32 index, float value) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->setParameter(index, value);
    }
}

float getParameterEntry(AEffect* e, VstInt32 index) {
    AudioEffect* effect = effectOf(e);
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), numPrograms(programs), numParams(params) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processAccumulating;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    // Stored here as an AudioEffect pointer, the exact type effectOf casts back to; a derived
    // class's pointer could differ under multiple inheritance.
    cEffect.object = this;
    cEffect.uniqueID = fourCharId('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

AudioEffect::~AudioEffect() {
    // The editor detaches itself in its destructor, so take it out first.
    AEffEditor* owned = editor;
    delete owned;
    editor = nullptr;
}

// Works in chunks so that the scratch buffer can stay small and on the stack: 600 frames run as
// 256, 256 and 88. Since results land in scratch first, a host may pass the same buffers as input
// and output; each chunk's input is read before its output changes.
void AudioEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (inputs == nullptr || outputs == nullptr || sampleFrames <= 0) {
        return;
    }
    constexpr int kMaxChannels = 2;
    constexpr int kChunk = 256;
    // Clamped so that the channel indices stay inside the fixed arrays below.
    const int inputCount = std::clamp(cEffect.numInputs, 0, kMaxChannels);
    const int outputCount = std::clamp(cEffect.numOutputs, 0, kMaxChannels);
    float scratch[kMaxChannels][kChunk];
    for (VstInt32 done = 0; done < sampleFrames;) {
        const int n = std::min<VstInt32>(kChunk, sampleFrames - done);
        float* in[kMaxChannels] = {};
        float* out[kMaxChannels] = {};
        for (int c = 0; c < inputCount; ++c) {
            in[c] = inputs[c] + done;
        }
        for (int c = 0; c < outputCount; ++c) {
            std::fill_n(scratch[c], n, 0.0f);
            out[c] = scratch[c];
        }
        processReplacing(in, out, n);
        for (int c = 0; c < outputCount; ++c) {
            float* target = outputs[c] + done;
            for (int i = 0; i < n; ++i) {
                target[i] += scratch[c][i];
            }
        }
        done += n;
    }
}

void AudioEffect::setFlag(VstInt32 flag, bool on) {
    if (on) {
        cEffect.flags |= flag;
    } else {
        cEffect.flags &= ~flag;
    }
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr version = callHost(audioMasterVersion);
    return version != 0 ? static_cast<VstInt32>(version) : 1;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // Stored before the host is told, so an effect that keeps the value in setParameter already
    // answers with the new one if the host reads it back during the callback.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffect::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

// Older hosts answer 0 for a connected pin; no host at all counts as connected.
bool AudioEffect::isInputConnected(VstInt32 input) { return callHost(audioMasterPinConnected, input, 0) == 0; }

// The value 1 asks about an output pin, where isInputConnected passes 0; again an answer of 0
// means connected.
bool AudioEffect::isOutputConnected(VstInt32 output) { return callHost(audioMasterPinConnected, output, 1) == 0; }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

// Writes the field directly instead of calling setSampleRate, so a derived override of that method
// does not hear of the change. A zero or negative answer keeps the old rate.
float AudioEffect::updateSampleRate() {
    const VstIntPtr rate = callHost(audioMasterGetSampleRate);
    if (rate > 0) {
        sampleRate = static_cast<float>(rate);
    }
    return sampleRate;
}

VstInt32 AudioEffect::updateBlockSize() {
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    if (size > 0) {
        blockSize = static_cast<VstInt32>(size);
    }
    return blockSize;
}

// The meaning of index, value, ptr and opt depends on the opcode. Text requests are skipped on a
// null pointer because the default getters write through it unchecked. Operations without a result
// answer 0, as does an unknown opcode, so 0 does not tell the host whether anything happened.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose: close(); return 0;
        case effSetProgram:
            // Keeps the program in range: with 8 programs, 0 to 7 pass, while -1 and 8 are
            // ignored.
            if (value >= 0 && value < numPrograms) {
                setProgram(static_cast<VstInt32>(value));
            }
            return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName:
            if (text != nullptr) {
                setProgramName(text);
            }
            return 0;
        case effGetProgramName:
            if (text != nullptr) {
                getProgramName(text);
            }
            return 0;
        case effGetParamLabel:
            if (text != nullptr) {
                getParameterLabel(index, text);
            }
            return 0;
        case effGetParamDisplay:
            if (text != nullptr) {
                getParameterDisplay(index, text);
            }
            return 0;
        case effGetParamName:
            if (text != nullptr) {
                getParameterName(index, text);
            }
            return 0;
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
        case effMainsChanged:
            if (value == 0) {
                suspend();
            } else {
                resume();
            }
            return 0;
        // Here ptr is the place where a data pointer is to be written; effSetChunk instead gets
        // the data itself in ptr and its byte size in value. A nonzero index becomes isPreset in
        // both.
        case effGetChunk: return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk: return ptr != nullptr ? setChunk(ptr, static_cast<VstInt32>(value), index != 0) : 0;
        case effEditGetRect:
            if (editor != nullptr && ptr != nullptr) {
                return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            }
            return 0;
        case effEditOpen: return editor != nullptr && editor->open(ptr) ? 1 : 0;
        case effEditClose:
            if (editor != nullptr) {
                editor->close();
            }
            return 0;
        case effEditIdle:
            if (editor != nullptr) {
                editor->idle();
            }
            return 0;
        default: return 0;
    }
}
