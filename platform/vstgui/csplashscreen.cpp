#include "platform/vstgui/csplashscreen.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

namespace {

// The picture shown while the splash screen is open; a left click on it
// closes it through the owner's unSplash.
class CSplashScreenView : public CView {
public:
    // setBackground() takes the view's own reference on the owner's bitmap, which ~CView releases.
    CSplashScreenView(const CRect& rect, CSplashScreen* splashOwner) : CView(rect), owner(splashOwner) {
        setBackground(splashOwner->getBackground());
        setTransparency(splashOwner->getTransparency());
    }

    void draw(CDrawContext* context) override {
        if (background != nullptr && context != nullptr) {
            if (transparencyEnabled) {
                background->drawTransparent(context, size, owner->getOffset());
            } else {
                background->draw(context, size, owner->getOffset());
            }
        }
        setDirty(false);
    }

    void mouse(CDrawContext* context, CPoint& /*where*/, long buttons) override {
        if (buttons == -1 && context != nullptr) {
            buttons = context->getMouseButtons();
        }
        if ((buttons & kLButton) != 0) {
            // This may delete the view, because unSplash() gives up the creator's reference, so no
            // member may be used after the call.
            owner->unSplash(context);
        }
    }

private:
    CSplashScreen* owner;
};

}  // namespace

CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* reportTo, long controlTag, CBitmap* bitmap,
                             const CRect& displayRect, const CPoint& bitmapOffset)
    : CControl(rect, reportTo, controlTag, bitmap), toDisplay(displayRect), offset(bitmapOffset) {}

CSplashScreen::~CSplashScreen() {
    // The view points back to this control without owning it, so it has to leave the frame before
    // the control is gone; a later click or redraw would otherwise reach a dead owner.
    if (splashView != nullptr) {
        CView* view = splashView;
        splashView = nullptr;
        if (parentFrame != nullptr && parentFrame->getModalView() == view) {
            parentFrame->setModalView(nullptr);
        }
        view->forget();
    }
}

void CSplashScreen::removed(CFrame* frame) {
    if (splashView != nullptr) {
        CView* view = splashView;
        splashView = nullptr;
        if (frame != nullptr && frame->getModalView() == view) {
            frame->setModalView(nullptr);
        }
        view->forget();
        // Set without a report to the listener, unlike in unSplash().
        value = 0.0f;
    }
    CControl::removed(frame);
}

void CSplashScreen::draw(CDrawContext* /*context*/) { setDirty(false); }

bool CSplashScreen::hitTest(const CPoint& where, long buttons) {
    if (!size.pointInsideWithEdges(where)) {
        return false;
    }
    return buttons == -1 || (buttons & kLButton) != 0;
}

void CSplashScreen::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!mouseEnabled) {
        return;
    }
    if (buttons == -1 && context != nullptr) {
        buttons = context->getMouseButtons();
    }
    // With a modifier held the listener is asked first; a nonzero answer means it used the click,
    // and the picture stays as it is.
    if (listener != nullptr && (buttons & kModifierMask) != 0 &&
        listener->controlModifierClicked(context, this, buttons) != 0) {
        return;
    }
    if ((buttons & kLButton) == 0) {
        return;
    }
    value = value == 0.0f ? 1.0f : 0.0f;
    if (value != 0.0f) {
        auto* view = new CSplashScreenView(toDisplay, this);
        // The order matters: the frame is asked only when there is one and no earlier picture is
        // still open. In a refusal the value falls back to 0 with no report.
        if (parentFrame != nullptr && splashView == nullptr && parentFrame->setModalView(view)) {
            splashView = view;
            notifyValueChanged(context);
        } else {
            view->forget();  // refused: it must not outlive the refusal
            value = 0.0f;
        }
    }
    setDirty();
}

void CSplashScreen::unSplash(CDrawContext* context) {
    setDirty();
    // The value is 0 before the listener hears of it, so a listener that calls unSplash() again
    // causes no second report; that inner call takes the view down and the outer one then finds
    // splashView null.
    if (value != 0.0f) {
        value = 0.0f;
        notifyValueChanged(context);
    }
    if (splashView != nullptr) {
        CView* view = splashView;
        splashView = nullptr;
        if (parentFrame != nullptr) {
            if (parentFrame->getModalView() == view) {
                parentFrame->setModalView(nullptr);
            }
            parentFrame->setDirty(true);  // what lay under the picture comes back
        }
        view->forget();
    }
}

}  // namespace VSTGUI
