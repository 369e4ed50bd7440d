#include "editor/cps_on_off_button.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

using namespace VSTGUI;

CPSOnOffButton::CPSOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* strip)
    : COnOffButton(size, listener, tag, strip, 0) {}

long CPSOnOffButton::frameIndex() const {
    if (!active) {
        return 3;
    }
    if (pressed) {
        return 2;
    }
    return highlight ? 1 : 0;
}

void CPSOnOffButton::draw(CDrawContext* context) {
    if (background != nullptr) {
        // A strip 56 high gives frames of 14, so frame 2 starts at 28.
        const CCoord frameHeight = background->getHeight() / 4;
        background->draw(context, size, CPoint(0, static_cast<CCoord>(frameIndex()) * frameHeight));
    }
    setDirty(false);
}

void CPSOnOffButton::setHighlight(bool on) {
    if (on != highlight) {
        highlight = on;
        setDirty();
    }
}

void CPSOnOffButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!getMouseEnabled()) {
        return;
    }
    if (buttons == -1 && context != nullptr) {
        buttons = context->getMouseButtons();
    }
    if (!(buttons & kLButton)) {
        return;
    }
    // The store or recall happens here, once, however long the button is held.
    if (listener != nullptr) {
        listener->valueChanged(context, this);
    }
    pressed = true;
    setDirty();
    CFrame* frame = getFrame();
    if (context != nullptr && frame != nullptr) {
        while ((context->getMouseButtons() & kLButton) && !frame->inputExhausted()) {
            frame->doIdleStuff();
        }
    }
    pressed = false;
    setDirty();
}
