#include "plugin/autocomp.h"

#include "editor/adeditor.h"
#include "plugin/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

using namespace quorval;

namespace {
// Hosts give far more room than the nominal 8 bytes, but we never write more
// than 24 bytes, terminator included, into a parameter text buffer.
constexpr int kMaxParameterText = 23;
}  // namespace

AutoComp::AutoComp(audioMasterCallback audioMaster)
    : CPresetSystemEffect(audioMaster), PresetSystemController(static_cast<CPresetSystemEffect&>(*this)) {
    // The engine member has created its six filter sections at 44100 Hz and
    // seeded its noise generator; meterGain starts at 1.
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing();
    canDoubleReplacing();
    setUniqueID(kUniqueId);

    for (int i = 0; i < kNumParameters; ++i) {
        const CProgram* working = getProgramAt(0);
        setParameter(i, working != nullptr ? working->getParameter(i) : 0.0f);
    }

    // Attaches itself as this effect's editor; the effect deletes it. Without
    // memory for it the effect works without an editor.
    new (std::nothrow) ADEditor(this, this);

    suspend();

    // Read once so that the meter preferences exist in the store, with their
    // defaults, from the first instance on.
    getVUreference();
    getVUtimeConst();
    getPPMrelease();
    getPPMhold();
}

// The editor reaches this effect as its controller until it is gone.
AutoComp::~AutoComp() { deleteEditor(); }

void AutoComp::suspend() {
    engine.suspend();
    // From another thread the needle is left alone: the next idle shows the
    // rested engine's gain of 1, no reduction.
    if (editor != nullptr && std::this_thread::get_id() == editorThread.load(std::memory_order_relaxed)) {
        static_cast<ADEditor*>(editor)->resetMeter();
    }
}

void AutoComp::resume() {
    AudioEffectX::resume();
    engine.resume(getSampleRate());
}

void AutoComp::setSampleRate(float rate) {
    // A rate that is not a positive number would put NaN into every design;
    // keep the previous one.
    if (std::isfinite(rate) && rate > 0.0f) {
        AudioEffectX::setSampleRate(rate);
    }
    setInitialDelay(0);
}

void AutoComp::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= kNumParameters) {
        return;
    }
    std::atomic<float>& stored = parameterValues[static_cast<std::size_t>(index)];
    value = storableParameterValue(value, stored.load(std::memory_order_relaxed));
    stored.store(value, std::memory_order_relaxed);
    setEngineParameter(engine, index, value);
    writeThrough(index, value);
    showInEditor(index, value);
}

void AutoComp::showInEditor(VstInt32 index, float value) {
    if (editor == nullptr) {
        return;
    }
    if (std::this_thread::get_id() == editorThread.load(std::memory_order_relaxed)) {
        static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
    } else {
        pendingEditorChanges.fetch_or(std::uint32_t{1} << index, std::memory_order_relaxed);
    }
}

void AutoComp::showPendingInEditor() {
    const std::uint32_t pending = pendingEditorChanges.exchange(0, std::memory_order_relaxed);
    for (int i = 0; i < kNumParameters; ++i) {
        if ((pending & (std::uint32_t{1} << i)) != 0 && editor != nullptr) {
            static_cast<AEffGUIEditor*>(editor)->setParameter(i, getParameter(i));
        }
    }
}

VstIntPtr AutoComp::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode == effEditOpen || opcode == effEditIdle) {
        editorThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    if (opcode == effEditIdle) {
        showPendingInEditor();
    }
    if (opcode == effVendorSpecific && index == kVendorRequestId && value == kVendorGetMeterGain) {
        return answerMeterRequest(ptr);
    }
    return CPresetSystemEffect::dispatcher(opcode, index, value, ptr, opt);
}

float AutoComp::getParameter(VstInt32 index) {
    if (index < 0 || index >= kNumParameters) {
        return 0.0f;
    }
    return parameterValues[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void AutoComp::getParameterName(VstInt32 index, char* text) {
    vstCopyString(text, parameterName(index), kMaxParameterText);
}

void AutoComp::getParameterLabel(VstInt32 index, char* label) {
    const ParameterDescription* parameter = parameterAt(index);
    vstCopyString(label, parameter != nullptr ? parameter->label : " ", kMaxParameterText);
}

void AutoComp::getParameterDisplay(VstInt32 index, char* text) {
    const ParameterDescription* parameter = parameterAt(index);
    if (parameter == nullptr) {
        vstCopyString(text, " ", kMaxParameterText);
        return;
    }
    char shown[kMaxParameterText + 1];
    formatParameterDisplay(*parameter, getParameter(index), shown);
    vstCopyString(text, shown, kMaxParameterText);
}

namespace {
bool fillPin(VstInt32 index, VstPinProperties* properties, const char* format) {
    if (index < 0 || index > 1) {
        return false;
    }
    std::snprintf(properties->label, sizeof properties->label, format, static_cast<int>(index + 1));
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}
}  // namespace

bool AutoComp::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    return fillPin(index, properties, "KRV Quorval %1d In");
}

bool AutoComp::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return fillPin(index, properties, "KRV Quorval %1d Out");
}

bool AutoComp::setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
    const VstInt32 inputs = pluginInput->numChannels;
    const VstInt32 outputs = pluginOutput->numChannels;
    bool in = true;
    bool out = true;
    bool accepted = true;
    if (inputs == 1 && outputs == 1) {
        in = false;
        out = false;
    } else if (inputs == 1 && outputs == 2) {
        in = false;
    } else if (!(inputs == 2 && outputs == 2)) {
        accepted = false;
    }
    stereoIn.store(in, std::memory_order_relaxed);
    stereoOut.store(out, std::memory_order_relaxed);
    return accepted;
}

bool AutoComp::getEffectName(char* name) {
    vstCopyString(name, "KRV Quorval", kVstMaxEffectNameLen);
    return true;
}

bool AutoComp::getProductString(char* text) {
    vstCopyString(text, "KRV Quorval - opto compressor", kVstMaxProductStrLen);
    return true;
}

VstInt32 AutoComp::canDo(char* text) {
    static const char* const kCapabilities[] = {"offline", "plugAsChannelInsert", "mixDryWet", "1in1out", "1in2out",
                                                "2in2out",
                                                // the editor scales itself to the host's or the monitor's DPI
                                                "supportsViewDpiScaling"};
    for (const char* capability : kCapabilities) {
        if (std::strcmp(text, capability) == 0) {
            return 1;
        }
    }
    return 0;
}

template <typename Sample>
bool AutoComp::route(Sample** inputs, Sample** outputs, VstInt32 sampleFrames, Routing<Sample>& routing) {
    if (sampleFrames <= 0 || inputs == nullptr || outputs == nullptr || inputs[0] == nullptr || outputs[0] == nullptr) {
        return false;
    }
    routing = {inputs[0], inputs[0], outputs[0], outputs[0]};
    if (isInputConnected(1) && stereoIn.load(std::memory_order_relaxed) && inputs[1] != nullptr) {
        routing.inRight = inputs[1];
    }
    if (isOutputConnected(1) && stereoOut.load(std::memory_order_relaxed) && outputs[1] != nullptr) {
        routing.outRight = outputs[1];
    }
    return true;
}

template <typename Sample>
void AutoComp::processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames) {
    Routing<Sample> r{};
    if (route(inputs, outputs, sampleFrames, r)) {
        engine.processBlock(r.inLeft, r.inRight, r.outLeft, r.outRight, sampleFrames);
    }
}

void AutoComp::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    Routing<float> r{};
    if (!route(inputs, outputs, sampleFrames, r)) {
        return;
    }
    // The engine writes a chunk into these, then it is added to the host's
    // buffers; with one output in use both channels go to the first, the
    // right one last, as in the replacing entries.
    constexpr VstInt32 kChunk = 256;
    float left[kChunk];
    float right[kChunk];
    const bool twoOutputs = r.outRight != r.outLeft;
    for (VstInt32 done = 0; done < sampleFrames;) {
        const VstInt32 n = std::min(kChunk, sampleFrames - done);
        engine.processBlock(r.inLeft + done, r.inRight + done, left, twoOutputs ? right : left, n);
        for (VstInt32 i = 0; i < n; ++i) {
            r.outLeft[done + i] += left[i];
        }
        if (twoOutputs) {
            for (VstInt32 i = 0; i < n; ++i) {
                r.outRight[done + i] += right[i];
            }
        }
        done += n;
    }
}

void AutoComp::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames);
}

void AutoComp::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames);
}
