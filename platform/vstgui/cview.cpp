#include "platform/vstgui/cview.h"

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

CView::~CView() {
    if (background != nullptr) {
        background->forget();
    }
}

void CView::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        if (transparencyEnabled) {
            background->drawTransparent(context, size);
        } else {
            background->draw(context, size);
        }
    }
    setDirty(false);
}

void CView::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}

bool CView::onWheel(CDrawContext* /*context*/, const CPoint& /*where*/, float /*distance*/) { return false; }

long CView::onKeyDown(VstKeyCode& /*keyCode*/) { return -1; }

long CView::onKeyUp(VstKeyCode& /*keyCode*/) { return -1; }

bool CView::hitTest(const CPoint& where, long /*buttons*/) { return mouseableArea.pointInside(where); }

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) {
        return;
    }
    // The new bitmap is taken before the old one is released, since that release may delete it.
    if (bitmap != nullptr) {
        bitmap->remember();
    }
    if (background != nullptr) {
        background->forget();
    }
    background = bitmap;
    setDirty();
}

void CView::setViewSize(const CRect& rect) {
    // mouseableArea does not follow; hitTest() uses the former area until setMouseableArea() is
    // called.
    size = rect;
    setDirty();
}

// Overrides that still need the frame use the argument or do their work before calling this.
void CView::removed(CFrame* /*frame*/) { parentFrame = nullptr; }

}  // namespace VSTGUI
