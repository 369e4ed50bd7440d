#include "editor/csplash_screen_my_view.h"

#include "editor/cabout.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

using namespace VSTGUI;

CSplashScreenMyView::CSplashScreenMyView(const CRect& size, CAbout* owner, const char* versionText)
    : CView(size), owner(owner), versionText(versionText ? versionText : "") {
    if (owner) {
        setTransparency(owner->getTransparency());
        setBackground(owner->getBackground());
    }
    setDirty();
}

void CSplashScreenMyView::draw(CDrawContext* context) {
    if (background) {
        const CPoint offset = owner ? owner->getOffset() : CPoint();
        if (getTransparency())
            background->drawTransparent(context, size, offset);
        else
            background->draw(context, size, offset);
    }
    context->setFont(kNormalFont);
    context->setFontColor(kTextColor);
    const std::string text = "v. " + versionText;
    context->drawString(text.c_str(), kTextRect, 0, kLeftText);
    setDirty(false);
}

void CSplashScreenMyView::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;
    CFrame* frame = owner ? owner->getFrame() : context->getFrame();
    if (owner) {
        owner->unSplash(context);
        owner->viewClosed(this);
    }
    if (frame) {
        frame->setDirty(true);  // everything under the screen comes back
        frame->setModalView(nullptr);
    }
    forget();
}
