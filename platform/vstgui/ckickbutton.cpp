#include "platform/vstgui/ckickbutton.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

CKickButton::CKickButton(const CRect& rect, CControlListener* reportTo, long controlTag, CCoord imageHeight,
                         CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, reportTo, controlTag, bitmap), heightOfOneImage(imageHeight), offset(bitmapOffset) {
    defaultValue = 0.0f;
}

void CKickButton::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        // With offset.y 0 and images 20 high, value 1 reads from row 20 and value 0 from row 0.
        const CPoint source{offset.x, offset.y + (value > 0.5f ? heightOfOneImage : 0)};
        if (transparencyEnabled) {
            background->drawTransparent(context, size, source);
        } else {
            background->draw(context, size, source);
        }
    }
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!mouseEnabled || context == nullptr) {
        return;
    }
    if (buttons == -1) {
        buttons = context->getMouseButtons();
    }
    if ((buttons & kLButton) == 0) {
        return;
    }
    beginEdit();
    value = 1.0f;
    if (isDirty()) {
        notifyValueChanged(context);
    }
    // Without a parent frame there is no polling, and the press goes straight from 1 back to 0.
    while (parentFrame != nullptr) {
        parentFrame->doIdleStuff();
        // Release is tested before the pointer is read, so the last position can't change value
        // again.
        if ((context->getMouseButtons() & kLButton) == 0) {
            break;
        }
        CPoint now;
        context->getMouseLocation(now);
        // Pressed only while the pointer stays on the button.
        value = size.pointInside(now) ? 1.0f : 0.0f;
        if (isDirty()) {
            notifyValueChanged(context);
        }
    }
    value = 0.0f;
    if (isDirty()) {
        notifyValueChanged(context);
    }
    endEdit();
}

}  // namespace VSTGUI
