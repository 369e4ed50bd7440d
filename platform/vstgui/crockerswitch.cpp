#include "platform/vstgui/crockerswitch.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

CRockerSwitch::CRockerSwitch(const CRect& rect, CControlListener* reportTo, long controlTag, CCoord imageHeight,
                             CBitmap* bitmap, const CPoint& bitmapOffset, long rockerStyle)
    : CControl(rect, reportTo, controlTag, bitmap), heightOfOneImage(imageHeight), offset(bitmapOffset),
      style(rockerStyle) {
    vmin = -1.0f;
    vmax = 1.0f;
    defaultValue = 0.0f;
}

void CRockerSwitch::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        // With images 20 high and offset.y 0, the values -1, 0 and +1 read the strip from y 0, 20
        // and 40.
        const CCoord image = value < 0.0f ? 0 : value > 0.0f ? 2 : 1;
        const CPoint source{offset.x, offset.y + image * heightOfOneImage};
        if (transparencyEnabled) {
            background->drawTransparent(context, size, source);
        } else {
            background->draw(context, size, source);
        }
    }
    setDirty(false);
}

void CRockerSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!mouseEnabled || context == nullptr) {
        return;
    }
    if (buttons == -1) {
        buttons = context->getMouseButtons();
    }
    if ((buttons & kLButton) == 0) {
        return;
    }
    // The middle itself belongs to the second half: with left 10 and width 40, x 29 gives -1 and x
    // 30 gives +1.
    const bool firstHalf =
        style == kVertical ? where.y < size.top + size.height() / 2 : where.x < size.left + size.width() / 2;
    beginEdit();
    value = firstHalf ? -1.0f : 1.0f;
    if (isDirty()) {
        notifyValueChanged(context);
    }
    // The call stays here until the button is up, and doIdleStuff() keeps the frame working
    // meanwhile. With no frame the value returns to 0 at once.
    while (parentFrame != nullptr) {
        parentFrame->doIdleStuff();
        if ((context->getMouseButtons() & kLButton) == 0) {
            break;
        }
    }
    value = 0.0f;
    if (isDirty()) {
        notifyValueChanged(context);
    }
    endEdit();
}

bool CRockerSwitch::onWheel(CDrawContext* context, const CPoint& /*where*/, float distance) {
    if (!mouseEnabled || distance == 0.0f) {
        return false;
    }
    beginEdit();
    value = distance > 0.0f ? 1.0f : -1.0f;
    notifyValueChanged(context);
    value = 0.0f;
    notifyValueChanged(context);
    endEdit();
    return true;
}

}  // namespace VSTGUI
