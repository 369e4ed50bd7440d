#include "lv2/ui_effect.h"

#include "lv2/ui_editor.h"

#include <cmath>
#include <limits>
#include <new>

namespace quorval::lv2 {

UiEffect::UiEffect(LV2UI_Write_Function writeFunction, LV2UI_Controller hostController, const LV2UI_Touch* hostTouch)
    : AutoComp(nullptr), write(writeFunction), controller(hostController), touch(hostTouch) {
    portValues.fill(std::numeric_limits<float>::quiet_NaN());
    // The stock editor reads the meter from the engine; ours from the port.
    // The old one detaches itself when deleted.
    delete editor;
    new (std::nothrow) UiEditor(this);
}

UiEditor* UiEffect::getUiEditor() const { return static_cast<UiEditor*>(editor); }

const ControlDescription* UiEffect::controlOf(VstInt32 index) {
    for (const ControlDescription& control : kControls) {
        if (control.parameter == index) {
            return &control;
        }
    }
    return nullptr;
}

void UiEffect::setParameter(VstInt32 index, float value) {
    AutoComp::setParameter(index, value);
    const ControlDescription* control = controlOf(index);
    if (control != nullptr && !takingHostValue) {
        writePort(*control);
    }
}

void UiEffect::writePort(const ControlDescription& control) {
    const std::size_t c = control.port - kProcessPort;
    const float value = static_cast<float>(portValueOf(control, getParameter(control.parameter)));
    if (value == portValues[c] || write == nullptr) {
        return;
    }
    portValues[c] = value;
    write(controller, control.port, sizeof value, 0, &value);
}

void UiEffect::portEvent(std::uint32_t port, float value) {
    if (port == kMeterPort) {
        if (std::isfinite(value) && getUiEditor() != nullptr) {
            getUiEditor()->setNeedle(value);
        }
        return;
    }
    if (port < kProcessPort || port >= kProcessPort + kNumControls || !std::isfinite(value)) {
        return;
    }
    const ControlDescription& control = kControls[port - kProcessPort];
    portValues[port - kProcessPort] = value;
    takingHostValue = true;
    setParameter(control.parameter, normalisedValueOfStep(control, nearestStep(control, value)));
    takingHostValue = false;
}

bool UiEffect::beginEdit(VstInt32 index) {
    const ControlDescription* control = controlOf(index);
    if (control != nullptr && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, control->port, true);
    }
    return true;
}

bool UiEffect::endEdit(VstInt32 index) {
    const ControlDescription* control = controlOf(index);
    if (control != nullptr && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, control->port, false);
    }
    return true;
}

}  // namespace quorval::lv2
