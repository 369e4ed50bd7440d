// The editor inside the LV2 UI: our editor as it is, except that the needle
// follows the meter port the host forwards, since the UI has no engine of
// its own to read, and a new size is asked of the host through ui:resize.
#pragma once

#include "editor/adeditor.h"
#include "plugin/autocomp.h"

#include <lv2/ui/ui.h>

#include <atomic>

namespace quorval::lv2 {

class UiEditor : public ADEditor {
public:
    explicit UiEditor(AutoComp* effect) : ADEditor(effect, effect) {}

    // The meter port's value: the needle position 0..1.
    void setNeedle(float position) { needle.store(position, std::memory_order_relaxed); }

    // The host's ui:resize, or null when it offers none.
    void setHostResize(const LV2UI_Resize* feature) { resize = feature; }

protected:
    double currentMeterGain() const override { return 1.0 - needle.load(std::memory_order_relaxed); }

    // A host without ui:resize, or whose ui_resize answers an error, keeps
    // the size it has.
    bool requestHostResize(VSTGUI::CCoord width, VSTGUI::CCoord height) override {
        return resize != nullptr && resize->ui_resize != nullptr &&
               resize->ui_resize(resize->handle, static_cast<int>(width), static_cast<int>(height)) == 0;
    }

private:
    std::atomic<float> needle{0.0f};
    const LV2UI_Resize* resize = nullptr;
};

}  // namespace quorval::lv2
