// The effect object a host creates: the compressor's identity towards the
// host, its twelve parameters, its pins and speaker arrangements, and the
// engine it drives. Programs come from the preset system base.
#pragma once

#include "presets/cpreset_system_effect.h"
#include "editor/preset_system_controller.h"
#include "dsp/engine/opto_compressor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

class AutoComp : public CPresetSystemEffect, public PresetSystemController {
public:
    explicit AutoComp(audioMasterCallback audioMaster);
    ~AutoComp() override;

    // Notes the user-interface thread at effEditOpen and effEditIdle, and at
    // every idle first shows the parameter changes other threads made.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Engine state
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;

    // Processing. The accumulating entry adds the result into exactly the
    // outputs the replacing entries would write.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;

    // Parameters
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    // Whole steps and short names for hosts, and which parameters hosts may
    // automate (parameter_properties.cpp).
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;
    bool canParameterBeAutomated(VstInt32 index) override;

    // Pins and arrangements
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;

    // Identity
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;  // from the project's version (vendor_version.cpp)
    VstInt32 canDo(char* text) override;
    VstPlugCategory getPlugCategory() override { return kPlugCategMastering; }

    // Our vendor request for the meter gain, for command-line hosts that
    // report gain reduction (meter_request.cpp): writes the gain into the
    // double at ptr.
    VstIntPtr answerMeterRequest(void* ptr) const;

    // The smoothed gain the meter shows; 1.0 means no reduction.
    double getMeterGain() const { return engine.getMeterGain(); }
    double meterGain() override { return getMeterGain(); }
    bool isStereoIn() const { return stereoIn.load(std::memory_order_relaxed); }
    bool isStereoOut() const { return stereoOut.load(std::memory_order_relaxed); }
    const OptoCompressor& getEngine() const { return engine; }

    static constexpr VstInt32 kUniqueId = fourCharId('K', 'R', 'Q', 'V');

    // Meter preferences, kept in the settings store (meter_preferences.cpp).
    virtual float getVUreference();
    virtual float getVUtimeConst();
    virtual float getPPMrelease();
    virtual float getPPMhold();
    virtual void setVUreference(float value);
    virtual void setVUtimeConst(float value);
    virtual void setPPMrelease(float value);
    virtual void setPPMhold(float value);

private:
    // The buffers a block reads and writes; the right output is the left one
    // when the second output is not in use.
    template <typename Sample>
    struct Routing {
        const Sample* inLeft;
        const Sample* inRight;
        Sample* outLeft;
        Sample* outRight;
    };
    // False when the host's buffers or frame count leave nothing to do.
    template <typename Sample>
    bool route(Sample** inputs, Sample** outputs, VstInt32 sampleFrames, Routing<Sample>& routing);
    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);

    // The editor's controls belong to the user-interface thread: a change
    // made there moves its control at once, one from any other thread (the
    // host's automation, the audio thread) is noted and shown at the next
    // idle.
    void showInEditor(VstInt32 index, float value);
    void showPendingInEditor();
    std::atomic<std::thread::id> editorThread{std::this_thread::get_id()};
    std::atomic<std::uint32_t> pendingEditorChanges{0};  // one bit per parameter
    static_assert(quorval::kNumParameters <= 32, "a pending change is one bit of pendingEditorChanges");

    std::atomic<bool> stereoIn{true};
    std::atomic<bool> stereoOut{true};
    std::array<std::atomic<float>, quorval::kNumParameters> parameterValues{};
    OptoCompressor engine;
};
