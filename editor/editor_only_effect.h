// The editor side of a plug-in format whose sound is made elsewhere: the
// program layer of the VST build (programs, memory slots, preset and bank
// files) with the parameters' stored values, and our editor on top, fed
// through its controller. The format's adapter derives from it and says
// what a change means for its host; while `takingHostValue` is set, a
// change came from the host and is not sent back.
#pragma once

#include "editor/adeditor.h"
#include "editor/preset_system_controller.h"
#include "presets/cpreset_system_effect.h"
#include "presets/parameter_table.h"

#include <array>
#include <cstddef>
#include <new>

class EditorOnlyEffect : public CPresetSystemEffect, public PresetSystemController {
public:
    // Stores by the one rule for stored values, writes through into the
    // programs and shows the value in the editor.
    void setParameter(VstInt32 index, float value) override {
        if (index < 0 || index >= quorval::kNumParameters) {
            return;
        }
        float& stored = values[static_cast<std::size_t>(index)];
        stored = quorval::storableParameterValue(value, stored);
        writeThrough(index, stored);
        if (editor != nullptr) {
            editorWindow()->setParameter(index, stored);
        }
    }

    float getParameter(VstInt32 index) override {
        return index >= 0 && index < quorval::kNumParameters ? values[static_cast<std::size_t>(index)] : 0.0f;
    }

    // No host processes through the editor's side.
    void processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) override {}

    void getParameterDisplay(VstInt32 index, char* text) override {
        const quorval::ParameterDescription* parameter = quorval::parameterAt(index);
        if (parameter == nullptr) {
            text[0] = ' ';
            text[1] = 0;
            return;
        }
        quorval::formatParameterDisplay(*parameter, getParameter(index), text);
    }

    ADEditor* editorWindow() const { return static_cast<ADEditor*>(editor); }

protected:
    // Starts from the working program's values, taken as the host's.
    explicit EditorOnlyEffect(audioMasterCallback callback)
        : CPresetSystemEffect(callback), PresetSystemController(static_cast<CPresetSystemEffect&>(*this)) {
        takingHostValue = true;
        for (int i = 0; i < quorval::kNumParameters; ++i) {
            const CProgram* working = getProgramAt(0);
            EditorOnlyEffect::setParameter(i, working != nullptr
                                                  ? working->getParameter(i)
                                                  : quorval::kParameters[static_cast<std::size_t>(i)].defaultValue);
        }
        takingHostValue = false;
    }
    ~EditorOnlyEffect() override = default;

    // The adapter calls this once it is whole (the editor reaches it as its
    // controller) and deletes the editor in its own destructor, for the same
    // reason. The editor attaches itself as this effect's; the effect
    // deletes it.
    void attachEditor() { new (std::nothrow) ADEditor(this, this); }

    bool takingHostValue = false;

private:
    std::array<float, quorval::kNumParameters> values{};
};
