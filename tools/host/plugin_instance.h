// One effect instance created from a plug-in file, with the host callback a
// DAW would give it. Usage:
//
//     PluginInstance plugin("KRVQuorval.so");        // throws HostError
//     plugin.setSampleRate(48000);
//     plugin.setBlockSize(512);
//     plugin.resume();                               // effMainsChanged(1)
//     plugin.processReplacing(inputs, outputs, 512);
//     plugin.suspend();                              // effMainsChanged(0)
//                                                    // the destructor sends effClose
//
// The callback answers audioMasterVersion (2400), the sample rate, the block
// size and the pin queries, and records every call it receives, so tests can
// check what the plug-in told its host. An instance is driven from one thread.
#pragma once

#include "platform/vst/aeffect.h"
#include "tools/host/plugin_module.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct RecordedHostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// Answers host calls the instance itself leaves unanswered (a window size
// request, say). Called on whichever thread the plug-in calls from.
class HostCallExtension {
public:
    virtual ~HostCallExtension() = default;
    // Nothing when the call is not this extension's.
    virtual std::optional<VstIntPtr> answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) = 0;
};

class PluginInstance {
public:
    // Both throw HostError: missing or unloadable file, no entry, the entry
    // returning no effect, a record without the VST magic.
    explicit PluginInstance(const std::filesystem::path& pluginFile);
    explicit PluginInstance(std::shared_ptr<PluginModule> module);
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() const { return aeffect; }
    const std::filesystem::path& path() const { return module->path(); }

    // What the record declares.
    VstInt32 uniqueId() const { return aeffect->uniqueID; }
    int numParams() const { return aeffect->numParams; }
    int numPrograms() const { return aeffect->numPrograms; }
    int numInputs() const { return aeffect->numInputs; }
    int numOutputs() const { return aeffect->numOutputs; }
    bool hasFlag(VstInt32 flag) const { return (aeffect->flags & flag) != 0; }
    bool canProcessDouble() const {
        return hasFlag(effFlagsCanDoubleReplacing) && aeffect->processDoubleReplacing != nullptr;
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // Parameters; an index outside 0..numParams()-1 is passed on unchanged.
    void setParameter(int index, float value);
    float getParameter(int index) const;
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    std::string parameterLabel(int index);

    // Texts of the effect and of its host-visible programs.
    std::string effectName();
    std::string vendorString();
    std::string productString();
    std::string programName();
    std::optional<std::string> programNameIndexed(int index);

    // Processing set-up. Sample rate and block size are also what the
    // callback answers when the plug-in asks for them.
    void setSampleRate(double rate);
    double sampleRate() const { return currentSampleRate; }
    void setBlockSize(int frames);
    int blockSize() const { return currentBlockSize; }
    bool setSpeakerArrangement(int inputChannels, int outputChannels);  // 1 or 2 each
    void setProcessPrecision(bool doublePrecision);
    // Pins from these counts on are reported as not connected (default: all connected).
    void setConnectedPins(int inputs, int outputs);
    void resume();   // effMainsChanged(1), then effStartProcess
    void suspend();  // effStopProcess, then effMainsChanged(0)
    bool isResumed() const { return resumed; }

    // Buffers are arrays of numInputs() and numOutputs() channel pointers.
    void processReplacing(float** inputs, float** outputs, int frames);
    void processDoubleReplacing(double** inputs, double** outputs, int frames);

    // The calls the plug-in made to its host, oldest first. Recording can be
    // switched off for long runs (every block asks for its pins).
    std::vector<RecordedHostCall> hostCalls() const;
    void clearHostCalls();
    void setRecordingHostCalls(bool on) { recording.store(on); }
    // Set before the calls it answers can come; null removes it.
    void setHostCallExtension(HostCallExtension* extension) { hostExtension.store(extension); }

private:
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
    VstIntPtr answerHostCall(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string text(VstInt32 opcode, VstInt32 index = 0);
    void create();

    std::shared_ptr<PluginModule> module;
    AEffect* aeffect = nullptr;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 1024;
    int connectedInputs = 2;
    int connectedOutputs = 2;
    bool resumed = false;

    std::atomic<bool> recording{true};
    std::atomic<HostCallExtension*> hostExtension{nullptr};
    mutable std::mutex callsMutex;
    std::vector<RecordedHostCall> calls;
};
