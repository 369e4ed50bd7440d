#include "editor/csave_load_button.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

using namespace VSTGUI;

CSaveLoadButton::CSaveLoadButton(const CRect& size, CPresetSystemListener* listener, long tag, CBitmap* strip, int kind)
    : CKickButton(size, listener, tag, kFrameHeight, strip, CPoint(0, 0)), kind(kind), presetListener(listener) {}

long CSaveLoadButton::frameIndex() const {
    // The highlight shows only on a raised button: with value at 1 it gives way to frame 2.
    if (value < 0.5f && highlight) {
        return 1;
    }
    return value > 0.5f ? 2 : 0;
}

void CSaveLoadButton::draw(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size, CPoint(0, static_cast<CCoord>(frameIndex()) * kFrameHeight));
    }
    setDirty(false);
}

void CSaveLoadButton::setHighlight(bool on) {
    // The editor sets this on every idle call, so an unchanged state must not cause a redraw.
    if (on != highlight) {
        highlight = on;
        setDirty();
    }
}

void CSaveLoadButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    CFrame* frame = getFrame();
    if (!getMouseEnabled() || frame == nullptr || context == nullptr || presetListener == nullptr) {
        return;
    }
    if (buttons == -1) {
        buttons = context->getMouseButtons();
    }
    if (!(buttons & kLButton)) {
        return;
    }
    value = 1.0f;
    switch (kind) {
        case kLoadBank: presetListener->loadBank(); break;
        case kSaveBank: presetListener->saveBank(); break;
        case kLoadPreset: presetListener->loadPreset(); break;
        case kSavePreset: presetListener->savePreset(); break;
        default: break;
    }
    // After a dialog the button is normally up already.
    while ((context->getMouseButtons() & kLButton) && !frame->inputExhausted()) {
        frame->doIdleStuff();
    }
    value = 0.0f;
    setDirty();
}
