// The editor's controller over a VST effect with the program layer: every
// request goes to the effect's own operations (setParameterAutomated, the
// host's begin and end of an edit, selectProgram, the memory slots...). The
// effect that derives from it says where its meter comes from.
#pragma once

#include "editor/editor_controller.h"

class CPresetSystemEffect;

class PresetSystemController : public EditorController {
public:
    explicit PresetSystemController(CPresetSystemEffect& effect) : presetEffect(effect) {}

    float parameterValue(int index) override;
    void parameterText(int index, char* text) override;
    void changeParameter(int index, float value) override;
    void beginParameterGesture(int index) override;
    void endParameterGesture(int index) override;

    std::span<CProgram> programTable() override;
    int selectedProgram() override;
    void chooseProgram(int index) override;
    void renameSelectedProgram(const char* name) override;
    void attachProgramNameView(ProgramNameView* view) override;
    void detachProgramNameView(const ProgramNameView* view) override;

    void storeMemorySlot(MemorySlot slot) override;
    void recallMemorySlot(MemorySlot slot) override;

protected:
    ~PresetSystemController() = default;

private:
    CPresetSystemEffect& presetEffect;
};
