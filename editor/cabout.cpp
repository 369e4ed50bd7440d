#include "editor/cabout.h"

#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"
#include "editor/csplash_screen_my_view.h"
#include "quorval_version.h"

using namespace VSTGUI;

CAbout::CAbout(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
               const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset) {}

CAbout::~CAbout() { closeOpenView(getFrame()); }

void CAbout::removed(CFrame* frame) {
    closeOpenView(frame);
    CSplashScreen::removed(frame);
}

void CAbout::closeOpenView(CFrame* frame) {
    // The frame does not own its modal view, so the screen goes with its hotspot.
    if (!openView)
        return;
    // Clearing openView first means a viewClosed() call during the teardown finds no match.
    CSplashScreenMyView* view = openView;
    openView = nullptr;
    if (frame && frame->getModalView() == view)
        frame->setModalView(nullptr);
    view->ownerGone();
    view->forget();
}

void CAbout::draw(CDrawContext* /*context*/) { setDirty(false); }

void CAbout::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!getMouseEnabled())
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (listener && (buttons & (kShift | kControl | kAlt | kApple)) &&
        listener->controlModifierClicked(context, this, buttons) != 0)
        return;
    if (!(buttons & kLButton))
        return;

    value = value == 0.0f ? 1.0f : 0.0f;
    if (value == 0.0f)
        return;

    auto* view =
        new CSplashScreenMyView(toDisplay, getBackground(), getOffset(), getTransparency(), QUORVAL_VERSION_TEXT,
                                [this](CDrawContext* closing, CSplashScreenMyView* shown) {
                                    unSplash(closing);
                                    viewClosed(shown);
                                });
    CFrame* frame = getFrame();
    if (frame && frame->setModalView(view)) {
        openView = view;
        notifyValueChanged(context);
    } else {
        // refused: the screen is not shown, so the hotspot stays closed
        view->ownerGone();
        view->forget();
        value = 0.0f;
    }
    setDirty();
}

void CAbout::viewClosed(CSplashScreenMyView* view) {
    if (openView == view)
        openView = nullptr;
}
