#include "lv2/ui_effect.h"

#include <cmath>
#include <limits>

namespace quorval::lv2 {

UiEffect::UiEffect(LV2UI_Write_Function writeFunction, LV2UI_Controller controller, const LV2UI_Touch* hostTouch)
    : EditorOnlyEffect(nullptr), write(writeFunction), hostController(controller), touch(hostTouch) {
    // The working program's values hold until the host sends the ports'
    // own; they were taken as the host's, so no port is written for them.
    portValues.fill(std::numeric_limits<float>::quiet_NaN());
    attachEditor();
}

// The editor reaches this effect as its controller until it is gone.
UiEffect::~UiEffect() { deleteEditor(); }

void UiEffect::setParameter(VstInt32 index, float value) {
    EditorOnlyEffect::setParameter(index, value);
    const ControlDescription* control = controlOfParameter(index);
    if (control != nullptr && !takingHostValue) {
        writePort(*control);
    }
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
