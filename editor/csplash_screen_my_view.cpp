#include "editor/csplash_screen_my_view.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

#include <utility>

using namespace VSTGUI;

CSplashScreenMyView::CSplashScreenMyView(const CRect& size, CBitmap* bitmap, const CPoint& bitmapOffset,
                                         bool transparent, const char* text, CloseHandler closeHandler)
    : CView(size), offset(bitmapOffset), versionText(text ? text : ""), onClose(std::move(closeHandler)) {
    setTransparency(transparent);
    setBackground(bitmap);
    setDirty();
}

void CSplashScreenMyView::draw(CDrawContext* context) {
    if (background) {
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
    CFrame* frame = getFrame() ? getFrame() : context->getFrame();
    if (onClose) {
        const CloseHandler closing = std::move(onClose);
        onClose = nullptr;
        closing(context, this);
    }
    if (frame) {
        frame->setDirty(true);  // everything under the screen comes back
        frame->setModalView(nullptr);
    }
    forget();
}
