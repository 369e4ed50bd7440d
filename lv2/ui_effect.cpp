#include "lv2/ui_effect.h"

#include "editor/adeditor.h"

#include <cmath>
#include <limits>
#include <new>

namespace quorval::lv2 {

UiEffect::UiEffect(LV2UI_Write_Function writeFunction, LV2UI_Controller controller, const LV2UI_Touch* hostTouch)
    : CPresetSystemEffect(nullptr), PresetSystemController(static_cast<CPresetSystemEffect&>(*this)),
      write(writeFunction), hostController(controller), touch(hostTouch) {
    portValues.fill(std::numeric_limits<float>::quiet_NaN());
    // The working program's values until the host sends the ports' own;
    // these are not written to the ports.
    takingHostValue = true;
    for (int i = 0; i < kNumParameters; ++i) {
        const CProgram* working = getProgramAt(0);
        setParameter(
            i, working != nullptr ? working->getParameter(i) : kParameters[static_cast<std::size_t>(i)].defaultValue);
    }
    takingHostValue = false;
    // Attaches itself as this effect's editor; the effect deletes it.
    new (std::nothrow) ADEditor(this, this);
}

// The editor reaches this effect as its controller until it is gone.
UiEffect::~UiEffect() { deleteEditor(); }

ADEditor* UiEffect::getUiEditor() const { return static_cast<ADEditor*>(editor); }

void UiEffect::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= kNumParameters) {
        return;
    }
    float& stored = parameterValues[static_cast<std::size_t>(index)];
    stored = storableParameterValue(value, stored);
    writeThrough(index, stored);
    if (editor != nullptr) {
        getUiEditor()->setParameter(index, stored);
    }
    const ControlDescription* control = controlOfParameter(index);
    if (control != nullptr && !takingHostValue) {
        writePort(*control);
    }
}

float UiEffect::getParameter(VstInt32 index) {
    return index >= 0 && index < kNumParameters ? parameterValues[static_cast<std::size_t>(index)] : 0.0f;
}

void UiEffect::getParameterDisplay(VstInt32 index, char* text) {
    const ParameterDescription* parameter = parameterAt(index);
    if (parameter == nullptr) {
        text[0] = ' ';
        text[1] = 0;
        return;
    }
    formatParameterDisplay(*parameter, getParameter(index), text);
}

void UiEffect::writePort(const ControlDescription& control) {
    const std::size_t c = control.port - kFirstControlPort;
    const float value = static_cast<float>(portValueOf(control, getParameter(control.parameter)));
    if (value == portValues[c] || write == nullptr) {
        return;
    }
    portValues[c] = value;
    write(hostController, control.port, sizeof value, 0, &value);
}

void UiEffect::portEvent(std::uint32_t port, float value) {
    if (!std::isfinite(value)) {
        return;
    }
    if (port == kMeterPort) {
        needle = value;
        return;
    }
    const ControlDescription* control = controlOfPort(port);
    if (control == nullptr) {
        return;
    }
    portValues[port - kFirstControlPort] = value;
    takingHostValue = true;
    setParameter(control->parameter, normalisedValueOfPort(*control, value));
    takingHostValue = false;
}

void UiEffect::beginParameterGesture(int index) {
    const ControlDescription* control = controlOfParameter(index);
    if (control != nullptr && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, control->port, true);
    }
}

void UiEffect::endParameterGesture(int index) {
    const ControlDescription* control = controlOfParameter(index);
    if (control != nullptr && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, control->port, false);
    }
}

}  // namespace quorval::lv2
