// What a control reports to: value changes, and (optionally) modifier clicks.
#pragma once

namespace VSTGUI {

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // Asked before a click with Shift, Ctrl, Alt or Apple held; non-zero
    // means "handled, the control does nothing more".
    virtual long controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/, long /*buttons*/) {
        return 0;
    }
};

}  // namespace VSTGUI
