// The LV2 UI's side of the port protocol: a VST effect object of the UI's own
// (its engine never runs) that gives our editor everything it expects:
// parameters, programs, memory slots, preset and bank files. Every change of
// one of the five parameters, from a knob, the switch, a program, a memory
// slot or a file, is written to its port through the host; port values from
// the host set the parameters without being written back. The DSP is
// reached only through the ports, so the UI may run in another process.
#pragma once

#include "plugin/autocomp.h"
#include "lv2/control_ports.h"

#include <lv2/ui/ui.h>

#include <array>

namespace quorval::lv2 {

class UiEditor;

class UiEffect : public AutoComp {
public:
    // touch may be null (a host without the gesture feature).
    UiEffect(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);

    void setParameter(VstInt32 index, float value) override;
    bool beginEdit(VstInt32 index) override;
    bool endEdit(VstInt32 index) override;

    // A port value from the host (float protocol). Values that are not
    // finite are ignored, as the DSP ignores them.
    void portEvent(std::uint32_t port, float value);

    UiEditor* getUiEditor() const;

private:
    // The control of a VST parameter index, or null for the spare ones.
    static const ControlDescription* controlOf(VstInt32 index);
    void writePort(const ControlDescription& control);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    bool takingHostValue = false;
    // What each control port holds as far as the UI knows, so that only
    // changes are written.
    std::array<float, kNumControls> portValues{};
};

}  // namespace quorval::lv2
