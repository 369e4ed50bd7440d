#include "platform/vstgui/conoffbutton.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& rect, CControlListener* reportTo, long controlTag, CBitmap* bitmap,
                           long buttonStyle)
    : CControl(rect, reportTo, controlTag, bitmap), style(buttonStyle) {
    defaultValue = 0.0f;
}

void COnOffButton::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        // A bitmap 40 high shows rows from 0 when off and from 20 when on.
        const CCoord half = background->getHeight() / 2;
        const CPoint source{0, value > 0.5f ? half : 0};
        if (transparencyEnabled) {
            background->drawTransparent(context, size, source);
        } else {
            background->draw(context, size, source);
        }
    }
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!mouseEnabled) {
        return;
    }
    // With no context to ask, buttons stays -1, which has all bits set and so counts as a left
    // press.
    if (buttons == -1 && context != nullptr) {
        buttons = context->getMouseButtons();
    }
    if ((buttons & kLButton) == 0) {
        return;
    }
    beginEdit();
    // A toggle always changes, so it always reports.
    value = value > 0.5f ? 0.0f : 1.0f;
    notifyValueChanged(context);
    endEdit();
}

}  // namespace VSTGUI
