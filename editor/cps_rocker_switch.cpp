#include "editor/cps_rocker_switch.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

using namespace VSTGUI;

CPSRockerSwitch::CPSRockerSwitch(const CRect& size, CPresetSystemListener* listener, long tag, CBitmap* strip)
    : CRockerSwitch(size, listener, tag, kFrameHeight, strip, CPoint(0, 0), kHorizontal), presetListener(listener) {
    const CCoord middle = size.left + (size.right - size.left) / 2;
    leftHalf = CRect(size.left, size.top, middle, size.bottom);
    rightHalf = CRect(middle, size.top, size.right, size.bottom);
}

long CPSRockerSwitch::frameIndex() const {
    if (value == 1.0f) {
        return 4;
    }
    if (value == -1.0f) {
        return 3;
    }
    // The MouseOver values double as strip frames 0 to 2, so the enum and the bitmap must keep the
    // same order.
    return mouseOver;
}

void CPSRockerSwitch::draw(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size, CPoint(0, static_cast<CCoord>(frameIndex()) * kFrameHeight));
    }
    setDirty(false);
}

void CPSRockerSwitch::setHighlight(bool on, const CPoint& where) {
    int state = kOverNone;
    if (on) {
        state = leftHalf.pointInsideWithEdges(where)    ? kOverLeft
                : rightHalf.pointInsideWithEdges(where) ? kOverRight
                                                        : mouseOver;
    }
    if (state != mouseOver) {
        mouseOver = state;
        setDirty();
    }
}

void CPSRockerSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!getMouseEnabled() || presetListener == nullptr) {
        return;
    }
    if (buttons == -1 && context != nullptr) {
        buttons = context->getMouseButtons();
    }
    // Without a context, -1 is still here; it has all bits set and so counts as a left press.
    if (!(buttons & kLButton)) {
        return;
    }
    // The middle belongs to the left half, as in setHighlight: with edges at 10 and 40, half is 15
    // and x = 25 steps to the previous program.
    const CCoord half = (size.right - size.left) / 2;
    const bool inHeight = where.y >= size.top && where.y <= size.bottom;
    // Each step shows the pressed arrow for one idle step before the program
    // changes, which may take a while (twelve host notifications).
    if (inHeight && where.x >= size.left && where.x <= size.left + half) {
        value = -1.0f;
        if (getFrame() != nullptr) {
            getFrame()->doIdleStuff();
        }
        presetListener->stepProgram(false);
        setDirty();
    } else if (inHeight && where.x >= size.left + half && where.x <= size.right) {
        value = 1.0f;
        if (getFrame() != nullptr) {
            getFrame()->doIdleStuff();
        }
        presetListener->stepProgram(true);
        setDirty();
    }
    // Also reached by a press outside both halves; frameIndex then follows mouseOver again.
    value = 0.0f;
}
