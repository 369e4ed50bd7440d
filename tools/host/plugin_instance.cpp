#include "tools/host/plugin_instance.h"

#include "tools/host/host_error.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// The effect's `user` field is ours to set, but only once the entry has
// returned; calls made while the entry runs find their host through this.
thread_local PluginInstance* instanceBeingCreated = nullptr;

constexpr VstIntPtr kHostVersion = 2400;

// Larger than anything the interface lets a plug-in write, so a plug-in that
// overruns the nominal limits still stays inside our buffer.
constexpr std::size_t kTextBufferSize = 512;
}  // namespace

PluginInstance::PluginInstance(const std::filesystem::path& pluginFile)
    : module(std::make_shared<PluginModule>(pluginFile)) {
    create();
}

PluginInstance::PluginInstance(std::shared_ptr<PluginModule> module) : module(std::move(module)) {
    if (!this->module) {
        throw HostError("no plug-in module given");
    }
    create();
}

void PluginInstance::create() {
    const std::string name = quotedPath(module->path());
    instanceBeingCreated = this;
    AEffect* created = module->entry()(&PluginInstance::hostCallback);
    // Cleared at once because the callback prefers this pointer to `user`; left set, it would draw
    // calls of other effects on this thread to this instance.
    instanceBeingCreated = nullptr;
    if (created == nullptr) {
        throw HostError("plug-in " + name + " created no effect (its entry returned null)");
    }
    if (created->magic != kEffectMagic) {
        // Not a record we understand: calling into it could crash, so it is
        // abandoned rather than closed.
        throw HostError("plug-in " + name + " is not a VST 2.4 effect (bad magic)");
    }
    // dispatch() calls through this pointer without a check, so a null one is refused here. The
    // parameter and processing pointers may be null and are tested where they are used.
    if (created->dispatcher == nullptr || created->numInputs < 0 || created->numOutputs < 0 || created->numParams < 0 ||
        created->numInputs > 64 || created->numOutputs > 64) {
        throw HostError("plug-in " + name + " returned an unusable effect record");
    }
    aeffect = created;
    // Has to come before effOpen: instanceBeingCreated is null again, so calls the plug-in makes
    // while opening find their host through `user`.
    aeffect->user = this;
    dispatch(effOpen);
    setSampleRate(currentSampleRate);
    setBlockSize(currentBlockSize);
}

PluginInstance::~PluginInstance() {
    if (aeffect == nullptr) {
        return;
    }
    if (resumed) {
        suspend();
    }
    // `module` is a member and is released only after this body, so the plug-in's code is still
    // loaded while effClose runs.
    dispatch(effClose);
    aeffect = nullptr;
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

void PluginInstance::setParameter(int index, float value) {
    if (aeffect->setParameter != nullptr) {
        aeffect->setParameter(aeffect, index, value);
    }
}

float PluginInstance::getParameter(int index) const {
    return aeffect->getParameter != nullptr ? aeffect->getParameter(aeffect, index) : 0.0f;
}

// The buffer starts zeroed, so a plug-in that writes nothing yields an empty string, and the last
// byte is forced to zero so that reading stops inside the buffer.
std::string PluginInstance::text(VstInt32 opcode, VstInt32 index) {
    std::array<char, kTextBufferSize> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    return buffer.data();
}

std::string PluginInstance::parameterName(int index) { return text(effGetParamName, index); }
std::string PluginInstance::parameterDisplay(int index) { return text(effGetParamDisplay, index); }
std::string PluginInstance::parameterLabel(int index) { return text(effGetParamLabel, index); }
std::string PluginInstance::effectName() { return text(effGetEffectName); }
std::string PluginInstance::vendorString() { return text(effGetVendorString); }
std::string PluginInstance::productString() { return text(effGetProductString); }
std::string PluginInstance::programName() { return text(effGetProgramName); }

std::optional<std::string> PluginInstance::programNameIndexed(int index) {
    std::array<char, kTextBufferSize> buffer{};
    // Unlike text(), this heeds the result, so a missing name can be told from an empty one.
    if (dispatch(effGetProgramNameIndexed, index, -1, buffer.data()) == 0) {
        return std::nullopt;
    }
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void PluginInstance::setSampleRate(double rate) {
    // Stored before the plug-in is told, so a question it asks the host during the call already
    // gets the new rate. The plug-in receives it as a float; the callback answers from the stored
    // double.
    currentSampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void PluginInstance::setBlockSize(int frames) {
    currentBlockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

bool PluginInstance::setSpeakerArrangement(int inputChannels, int outputChannels) {
    VstSpeakerArrangement input{};
    VstSpeakerArrangement output{};
    input.numChannels = inputChannels;
    input.type = inputChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    output.numChannels = outputChannels;
    output.type = outputChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    // The input arrangement travels as an integer in the value argument and the output one as the
    // pointer. Both live on this stack frame and are valid only during the call.
    return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output) != 0;
}

void PluginInstance::setProcessPrecision(bool doublePrecision) {
    dispatch(effSetProcessPrecision, 0, doublePrecision ? 1 : 0);
}

void PluginInstance::setConnectedPins(int inputs, int outputs) {
    // Nothing is sent: the plug-in sees new counts when it next asks about a pin.
    connectedInputs = inputs;
    connectedOutputs = outputs;
}

void PluginInstance::resume() {
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    resumed = true;
}

void PluginInstance::suspend() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

void PluginInstance::processReplacing(float** inputs, float** outputs, int frames) {
    if (frames <= 0) {
        return;
    }
    if (hasFlag(effFlagsCanReplacing) && aeffect->processReplacing != nullptr) {
        aeffect->processReplacing(aeffect, inputs, outputs, frames);
        return;
    }
    // The old accumulating call adds into the outputs.
    for (int channel = 0; channel < numOutputs(); ++channel) {
        // Without clearing, the block would be added to whatever the caller's buffers held. If
        // there is no process() either, the cleared outputs stay silent.
        std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
    }
    if (aeffect->process != nullptr) {
        aeffect->process(aeffect, inputs, outputs, frames);
    }
}

void PluginInstance::processDoubleReplacing(double** inputs, double** outputs, int frames) {
    if (!canProcessDouble()) {
        throw HostError("plug-in " + quotedPath(path()) + " has no 64-bit processing");
    }
    if (frames > 0) {
        aeffect->processDoubleReplacing(aeffect, inputs, outputs, frames);
    }
}

std::vector<RecordedHostCall> PluginInstance::hostCalls() const {
    // The list is copied under the lock, so callers can walk it while further calls are being
    // recorded.
    std::lock_guard lock(callsMutex);
    return calls;
}

void PluginInstance::clearHostCalls() {
    std::lock_guard lock(callsMutex);
    calls.clear();
}

VstIntPtr PluginInstance::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt) {
    // While an entry runs, `user` is not ours yet and may hold anything.
    PluginInstance* instance = instanceBeingCreated;
    if (instance == nullptr && effect != nullptr) {
        instance = static_cast<PluginInstance*>(effect->user);
    }
    if (instance == nullptr) {
        // With no instance to ask, the version is still answered and everything else gets 0.
        return opcode == audioMasterVersion ? kHostVersion : 0;
    }
    return instance->answerHostCall(opcode, index, value, ptr, opt);
}

VstIntPtr PluginInstance::answerHostCall(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (recording.load(std::memory_order_relaxed)) {
        std::lock_guard lock(callsMutex);
        calls.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion: return kHostVersion;
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(currentSampleRate);
        case audioMasterGetBlockSize: return currentBlockSize;
        case audioMasterPinConnected: {
            // 0 means connected, as older hosts answer.
            const int connected = value == 0 ? connectedInputs : connectedOutputs;
            return index < connected ? 0 : 1;
        }
        case audioMasterGetVendorString:
            if (ptr != nullptr) {
                std::strcpy(static_cast<char*>(ptr), "KRV");
            }
            return 1;
        case audioMasterGetProductString:
            if (ptr != nullptr) {
                std::strcpy(static_cast<char*>(ptr), "quorval-host");
            }
            return 1;
        case audioMasterGetVendorVersion: return 1;
        default:
            if (HostCallExtension* extension = hostExtension.load(std::memory_order_relaxed)) {
                return extension->answer(opcode, index, value, ptr, opt).value_or(0);
            }
            return 0;
    }
}
