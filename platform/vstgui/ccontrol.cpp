#include "platform/vstgui/ccontrol.h"

#include "platform/vstgui/aeffguieditor.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

CControl::CControl(const CRect& rect, CControlListener* reportTo, long controlTag, CBitmap* bitmap)
    : CView(rect), listener(reportTo), tag(controlTag), doubleClickTime(systemDoubleClickTime()) {
    setBackground(bitmap);
}

void CControl::attached(CFrame* frame) {
    CView::attached(frame);
    if (frame != nullptr) {
        doubleClickTime = frame->getDoubleClickTime();
    }
}

void CControl::draw(CDrawContext* context) { CView::draw(context); }

void CControl::bounceValue() {
    if (value > vmax) {
        value = vmax;
    } else if (value < vmin) {
        value = vmin;
    }
}

void CControl::setDirty(bool dirty) {
    CView::setDirty(dirty);
    if (!dirty) {
        oldValue = value;
    }
}

bool CControl::isDirty() const { return CView::isDirty() || value != oldValue; }

void CControl::notifyValueChanged(CDrawContext* context) {
    if (listener != nullptr) {
        listener->valueChanged(context, this);
    }
}

bool CControl::checkDefaultValue(CDrawContext* context, long buttons) {
    // An exact match, so further modifiers refuse the reset: Ctrl + Shift + left is 16 + 8 + 1 =
    // 25, not 17.
    if (buttons != (kControl | kLButton)) {
        return false;
    }
    beginEdit();
    value = defaultValue;
    if (isDirty()) {
        notifyValueChanged(context);
    }
    endEdit();
    return true;
}

bool CControl::isDoubleClick() {
    const long now =
        parentFrame != nullptr ? static_cast<long>(parentFrame->getTicks()) : static_cast<long>(steadyTicks());
    if (lastClickTime <= 0) {
        lastClickTime = now;
        return false;
    }
    // With a time of 250 ms, a click at 1000 pairs with one before 1250. Clearing the stored time
    // makes a third click start a new pair instead of counting as another double click.
    if (lastClickTime + doubleClickTime > now) {
        lastClickTime = 0;
        return true;
    }
    lastClickTime = now;
    return false;
}

void CControl::beginEdit() {
    if (parentFrame != nullptr) {
        // Focus moves before the edit is announced; without a frame neither happens.
        parentFrame->setFocusView(this);
        parentFrame->beginEdit(tag);
    }
}

void CControl::endEdit() {
    if (parentFrame != nullptr) {
        parentFrame->endEdit(tag);
    }
}

}  // namespace VSTGUI
