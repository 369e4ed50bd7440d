// The LV2 UI's side of the port protocol: the program layer of the VST build
// (programs, memory slots, preset and bank files) with the parameter values
// the ports hold, and our editor on top, fed through its controller. Every
// change of a parameter with a port, from a knob, the switch, a program, a
// memory slot or a file, is written to its port through the host; port
// values from the host set the parameters without being written back. The
// DSP is reached only through the ports, so the UI may run in another
// process; nothing of the engine is linked in.
#pragma once

#include "editor/editor_only_effect.h"
#include "lv2/control_ports.h"

#include <lv2/ui/ui.h>

#include <array>

namespace quorval::lv2 {

class UiEffect : public EditorOnlyEffect {
public:
    // touch may be null (a host without the gesture feature).
    UiEffect(LV2UI_Write_Function write, LV2UI_Controller hostController, const LV2UI_Touch* touch);
    ~UiEffect() override;

    // Stores the value by the one rule for stored values, writes it through
    // into the programs, shows it in the editor and writes its port.
    void setParameter(VstInt32 index, float value) override;

    // The touch feature, for the controls with a port.
    void beginParameterGesture(int index) override;
    void endParameterGesture(int index) override;
    // The meter port's needle, as a gain.
    double meterGain() override { return 1.0 - needle; }

    // A port value from the host (float protocol). Values that are not
    // finite are ignored, as the DSP ignores them.
    void portEvent(std::uint32_t port, float value);

    // The host's ui:resize, or null when it offers none.
    void setHostResize(const LV2UI_Resize* feature) { resize = feature; }
    // The editor's new size, asked of the host through ui:resize; a host
    // without it, or whose ui_resize answers an error, keeps the old size.
    bool sizeWindow(VstInt32 width, VstInt32 height) override {
        return resize != nullptr && resize->ui_resize != nullptr &&
               resize->ui_resize(resize->handle, static_cast<int>(width), static_cast<int>(height)) == 0;
    }

    ADEditor* getUiEditor() const { return editorWindow(); }

private:
    void writePort(const ControlDescription& control);

    LV2UI_Write_Function write;
    LV2UI_Controller hostController;
    const LV2UI_Touch* touch;
    const LV2UI_Resize* resize = nullptr;
    // What each control port holds as far as the UI knows, so that only
    // changes are written.
    std::array<float, kNumControls> portValues{};
    // The meter port's value: the needle position 0..1.
    float needle = 0.0f;
};

}  // namespace quorval::lv2
