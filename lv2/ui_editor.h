// The editor inside the LV2 UI: our editor as it is, except that the needle
// follows the meter port the host forwards, since the UI has no engine of
// its own to read.
#pragma once

#include "editor/adeditor.h"
#include "plugin/autocomp.h"

#include <atomic>

namespace quorval::lv2 {

class UiEditor : public ADEditor {
public:
    explicit UiEditor(AutoComp* effect) : ADEditor(effect, effect) {}

    // The meter port's value: the needle position 0..1.
    void setNeedle(float position) { needle.store(position, std::memory_order_relaxed); }

protected:
    double currentMeterGain() const override { return 1.0 - needle.load(std::memory_order_relaxed); }

private:
    std::atomic<float> needle{0.0f};
};

}  // namespace quorval::lv2
