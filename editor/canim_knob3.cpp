#include "editor/canim_knob3.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

#include <cmath>

using namespace VSTGUI;

CAnimKnob3::CAnimKnob3(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long frameCount,
                       CCoord frameHeight, const CPoint& offset)
    : CAnimKnob(size, listener, tag, frameCount, frameHeight, background, offset) {}

// The negated test also sends a NaN to frame 0. With 7 frames, 0.25 gives 1.5 and shows frame 2.
long CAnimKnob3::frameIndex() const {
    if (!(value > 0.0f))
        return 0;
    // nearest frame, halves rounding up; the product stays in single precision
    const float product = static_cast<float>(subPixmaps - 1) * value;
    return static_cast<long>(static_cast<double>(product) + 0.5);
}

void CAnimKnob3::draw(CDrawContext* context) {
    if (background) {
        const CPoint source(0, static_cast<CCoord>(frameIndex() * heightOfOneImage));
        if (getTransparency())
            background->drawTransparent(context, size, source);
        else
            background->draw(context, size, source);
    }
    setDirty(false);
}

bool CAnimKnob3::isDoubleClickAt(unsigned long ticks) {
    const long t = static_cast<long>(ticks);
    // Zero means that no first click is waiting for its partner.
    if (lastClickTime <= 0) {
        lastClickTime = t;
        return false;
    }
    if (lastClickTime + doubleClickTime > t) {
        lastClickTime = 0;  // a third click starts a new pair
        return true;
    }
    lastClickTime = t;
    return false;
}

// For a range of 0 to 1 and a drag scale of 0.5, a pixel is worth 1/500 = 0.002, or 0.0005 with
// Shift.
float CAnimKnob3::dragStep(long buttons) const {
    const float scale = static_cast<float>(dragScale * ((buttons & kShift) ? 4000.0 : 1000.0));
    return (vmax - vmin) / scale;
}

void CAnimKnob3::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!getMouseEnabled())
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;

    CFrame* frame = getFrame();
    notifyValueChanged(context);

    // The exact comparison means Ctrl with another modifier does not reset. A Ctrl+click also
    // skips the double-click timing.
    if (buttons == (kLButton | kControl) || isDoubleClickAt(frame ? frame->getTicks() : 0)) {
        beginEdit();
        value = defaultValue;
        if (isDirty())
            notifyValueChanged(context);
        endEdit();
        return;
    }

    float step = dragStep(buttons);
    float start = value;
    notifyValueChanged(context);
    const CPoint origin = where;
    CPoint pointer;
    context->getMouseLocation(pointer);
    if (frame)
        frame->doIdleStuff();
    beginEdit();

    // The value follows start + movement x step; changing Shift mid-drag moves
    // the start so that the knob stays put and only the resolution changes.
    long previous = buttons;
    long now;
    do {
        now = context->getMouseButtons();
        // Window y grows downwards, so moving up counts as positive: 10 right and 20 up make 50.
        const float movement = static_cast<float>((pointer.x - origin.x) + 2 * (origin.y - pointer.y));
        if (now != previous) {
            const float newStep = dragStep(now);
            // Example: start 0.5, movement 50, step 0.002 to 0.0005. The start becomes 0.575, and
            // 0.575 + 0.025 is still 0.6.
            start += (step - newStep) * movement;
            step = newStep;
            previous = now;
        }
        value = start + movement * step;
        if (value > vmax)
            value = vmax;
        else if (value < vmin)
            value = vmin;
        if (isDirty())
            notifyValueChanged(context);
        context->getMouseLocation(pointer);
        if (frame)
            frame->doIdleStuff();
    } while ((now & kLButton) && !(frame && frame->inputExhausted()));

    notifyValueChanged(context);
    endEdit();
}
