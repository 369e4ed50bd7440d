// The controller's program layer and our editor on top of it: the program
// table with the working-program rule, the twelve stored values, and the
// editor, fed through its controller interface. What the editor changes
// goes to the host as edits (EditorEffectHost); what the host sets arrives
// here without being sent back.
#pragma once

#include "editor/editor_only_effect.h"

#include <array>

namespace quorval::vst3 {

// The controller's side of the editor's requests.
class EditorEffectHost {
public:
    // A parameter of the table in use changed in the editor (stored value).
    virtual void editorChangedParameter(int index, float value) = 0;
    virtual void editorBeganGesture(int index) = 0;
    virtual void editorEndedGesture(int index) = 0;
    // The program table changed beyond its values (a name, a file loaded),
    // or is about to be chosen from.
    virtual void editorChangedTable() = 0;
    // A program was chosen in the preset bar.
    virtual void editorChoseProgram(int program) = 0;
    // The editor's window wants this size (pixels).
    virtual void editorWantsSize(int width, int height) = 0;
    // The compressor's smoothed gain, 1.0 for no reduction.
    virtual double editorMeterGain() = 0;

protected:
    ~EditorEffectHost() = default;
};

class EditorEffect final : public EditorOnlyEffect {
public:
    explicit EditorEffect(EditorEffectHost& host);
    ~EditorEffect() override;

    // The host's side: a value or a program the host set, not sent back.
    void takeHostValue(int index, float value);
    void takeHostProgram(int program);
    // Replaces the table, the selection and the values, as a saved state
    // gives them; nothing is sent back.
    void restore(const std::array<float, kNumParameters>& values, int selected,
                 const std::array<std::array<float, kNumParameters>, kNumPrograms>& programValues,
                 const std::array<CProgram::Name, kNumPrograms>& names);

    // EditorController: a program from the preset bar goes to the host as
    // a program change; the meter from the host's gain-reduction value.
    void chooseProgram(int index) override;
    void renameSelectedProgram(const char* name) override;
    double meterGain() override { return host.editorMeterGain(); }

private:
    // The host callback of our VST base: the editor's automation, gestures
    // and window size reach the controller here.
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
    VstIntPtr fromEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);

    EditorEffectHost& host;
};

}  // namespace quorval::vst3
