// Our base class for a VST 2.4 effect: owns the AEffect record the host talks
// to, turns the record's C calls and dispatcher opcodes into virtual
// operations, and wraps the few host calls an effect makes. Every host call
// tolerates a null host callback.
#pragma once

#include "platform/vst/aeffect.h"

class AEffEditor;

// Copies at most maxChars characters of src and always terminates; dst must
// hold maxChars + 1 bytes.
void vstCopyString(char* dst, const char* src, int maxChars);

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // State
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // Processing
    // The old accumulating entry: adds the effect's result into the outputs.
    // This version runs processReplacing into zeroed chunks and adds them,
    // so a channel the effect leaves alone gets only zeros added; an effect
    // that knows which channels it writes adds exactly those.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    // Parameters
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = 0; }

    // Programs
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

    // Editor: the editor attaches itself on construction and detaches on destruction.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }
    void setFlag(VstInt32 flag, bool on);

    // Host calls
    virtual VstInt32 getMasterVersion();
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual bool updateDisplay();
    virtual bool isInputConnected(VstInt32 input);
    virtual bool isOutputConnected(VstInt32 output);
    virtual void masterIdle();
    // Ask the host for its current rate and maximum block size; the stored
    // values stay when the host has no answer.
    virtual float updateSampleRate();
    virtual VstInt32 updateBlockSize();
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }

protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void canDoubleReplacing(bool on = true) { setFlag(effFlagsCanDoubleReplacing, on); }

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect{};
};
