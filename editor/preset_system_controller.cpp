#include "editor/preset_system_controller.h"

#include "presets/cpreset_system_effect.h"

float PresetSystemController::parameterValue(int index) { return presetEffect.getParameter(index); }

void PresetSystemController::parameterText(int index, char* text) { presetEffect.getParameterDisplay(index, text); }

void PresetSystemController::changeParameter(int index, float value) {
    presetEffect.setParameterAutomated(index, value);
}

void PresetSystemController::beginParameterGesture(int index) { presetEffect.beginEdit(index); }

void PresetSystemController::endParameterGesture(int index) { presetEffect.endEdit(index); }

std::span<CProgram> PresetSystemController::programTable() {
    CProgram* programs = presetEffect.getPrograms();
    return programs != nullptr ? std::span<CProgram>(programs, CPresetSystemEffect::kNumPrograms)
                               : std::span<CProgram>();
}

int PresetSystemController::selectedProgram() { return presetEffect.getCurrentProgramIndex(); }

void PresetSystemController::chooseProgram(int index) { presetEffect.selectProgram(index); }

void PresetSystemController::renameSelectedProgram(const char* name) { presetEffect.renameCurrentProgram(name); }

void PresetSystemController::attachProgramNameView(ProgramNameView* view) { presetEffect.setProgramNameView(view); }

void PresetSystemController::detachProgramNameView(const ProgramNameView* view) {
    presetEffect.detachProgramNameView(view);
}

void PresetSystemController::storeMemorySlot(MemorySlot slot) {
    slot == MemorySlot::a ? presetEffect.storeMemoA() : presetEffect.storeMemoB();
}

void PresetSystemController::recallMemorySlot(MemorySlot slot) {
    slot == MemorySlot::a ? presetEffect.recallMemoA() : presetEffect.recallMemoB();
}
