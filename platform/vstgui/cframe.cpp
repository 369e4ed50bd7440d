#include "platform/vstgui/cframe.h"

#include <algorithm>

#include "platform/vstgui/aeffguieditor.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cview.h"
#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

// size and scale are declared before backBuffer, so getWindowSize() already works in its
// initialiser. The shell is made in the body because it is handed the frame itself, whose other
// members must exist by then.
CFrame::CFrame(const CRect& rect, void* parentWindow, AEffGUIEditor* owner, const ScaleFactor& initialScale)
    : size(rect), scale(initialScale), systemWindow(parentWindow), editor(owner),
      backBuffer(getWindowSize().width(), getWindowSize().height()) {
    window = createPlatformWindow(parentWindow, *this);
}

void CFrame::setScale(const ScaleFactor& newScale) {
    if (newScale == scale) {
        return;
    }
    scale = newScale;
    const CRect windowSize = getWindowSize();
    // The new surface does not carry the old picture over, so the views are marked and the whole
    // frame is redrawn at the next idle.
    backBuffer = PixelSurface(windowSize.width(), windowSize.height());
    if (window != nullptr) {
        window->resize(windowSize.width(), windowSize.height());
    }
    for (CView* view : views) {
        view->setDirty(true);
    }
    wholeFrameDirty = true;
}

CFrame::~CFrame() {
    // The modal view is not ours: let go of it first, so no view released
    // below finds a frame that still points to it.
    if (modalView != nullptr) {
        CView* view = modalView;
        modalView = nullptr;
        view->removed(this);
    }
    // Views go while the window still exists, because removed() is handed this frame and may call
    // back into it.
    removeAll(true);
    setBackground(nullptr);
    window.reset();
}

bool CFrame::addView(CView* view) {
    if (view == nullptr || isChild(view)) {
        return false;
    }
    views.push_back(view);
    view->attached(this);
    view->setDirty(true);
    return true;
}

// The pointer is only compared until it is found in the list, so a view that is no child is not
// touched.
bool CFrame::removeView(CView* view, bool withForget) {
    auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end()) {
        return false;
    }
    views.erase(found);
    // The focus pointer holds no reference of its own; left in place, it would send the next key
    // stroke to a released view.
    if (focusView == view) {
        focusView = nullptr;
    }
    view->removed(this);
    if (withForget) {
        view->forget();
    }
    wholeFrameDirty = true;
    return true;
}

void CFrame::removeAll(bool withForget) {
    focusView = nullptr;
    // Last added first, each taken out of the list before it goes.
    while (!views.empty()) {
        CView* view = views.back();
        // Popped before removed() runs, so a callback that calls removeView() no longer finds the
        // view and cannot release it a second time.
        views.pop_back();
        view->removed(this);
        if (withForget) {
            view->forget();
        }
    }
    wholeFrameDirty = true;
}

bool CFrame::isChild(const CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(long index) const {
    if (index < 0 || index >= getNbViews()) {
        return nullptr;
    }
    return views[static_cast<std::size_t>(index)];
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (bitmap == background) {
        return;
    }
    if (bitmap != nullptr) {
        // The new bitmap is remembered before the old one is forgotten. The early return above
        // keeps the count unchanged when the same bitmap is set again.
        bitmap->remember();
    }
    if (background != nullptr) {
        background->forget();
    }
    background = bitmap;
    wholeFrameDirty = true;
}

bool CFrame::isDirty() const {
    if (wholeFrameDirty) {
        return true;
    }
    if (modalView != nullptr && modalView->isDirty()) {
        return true;
    }
    return std::any_of(views.begin(), views.end(), [](const CView* v) { return v->isDirty(); });
}

void CFrame::drawBackground(CDrawContext& context, const CRect& area) {
    context.resetClipRect();
    context.setClipRect(area);
    if (background != nullptr && background->isLoaded()) {
        // The source point is the area's own top-left, which keeps the bitmap aligned with the
        // frame: an area starting at (50,20) is filled from bitmap point (50,20).
        background->draw(&context, area, area.getTopLeft());
    } else {
        context.setFillColor(kBlackCColor);
        context.fillRect(area);
    }
    context.resetClipRect();
}

void CFrame::drawView(CDrawContext& context, CView* view) {
    // One context serves many views in a row, so the clip and offset left by the previous view are
    // reset before the next one draws.
    context.resetClipRect();
    context.setOffset(CPoint());
    view->draw(&context);
    // Whatever the view did, it has been drawn now.
    view->setDirty(false);
}

// Paints from bottom to top: background, visible views in list order, modal view. drawView()
// clears the mark of each view drawn, while wholeFrameDirty is left to the caller.
void CFrame::drawAll() {
    CDrawContext context(this, &backBuffer);
    drawBackground(context, CRect(0, 0, size.width(), size.height()));
    for (CView* view : views) {
        if (view->isVisible()) {
            drawView(context, view);
        }
    }
    if (modalView != nullptr) {
        drawView(context, modalView);
    }
}

void CFrame::idle() {
    // The window's events first (on X11 nobody else reads them), so a click
    // and its redraw happen in the same idle call.
    pumpEvents();
    CRect changed;
    if (wholeFrameDirty) {
        // Cleared before drawing, so a setDirty() call made by a view while it draws is kept for
        // the next idle.
        wholeFrameDirty = false;
        drawAll();
        changed = CRect(0, 0, size.width(), size.height());
    } else {
        CDrawContext context(this, &backBuffer);
        bool modalOverdrawn = false;
        // A copy: a view's draw may not change the list, but be safe.
        const std::vector<CView*> current = views;
        for (CView* view : current) {
            if (!view->isVisible() || !view->isDirty()) {
                continue;
            }
            const CRect area = view->getViewSize();
            // A transparent view leaves pixels uncovered; without fresh background its previous
            // picture would show through.
            if (view->getTransparency()) {
                drawBackground(context, area);
            }
            drawView(context, view);
            changed.unite(area);
            // The view was just painted over part of the modal view, which must therefore be drawn
            // again even if it is not dirty itself.
            if (modalView != nullptr && area.rectOverlap(modalView->getViewSize())) {
                modalOverdrawn = true;
            }
        }
        if (modalView != nullptr && (modalOverdrawn || modalView->isDirty())) {
            drawView(context, modalView);
            changed.unite(modalView->getViewSize());
        }
    }
    // Areas are joined into one rectangle, so (10,10,20,20) and (50,40,60,50) present
    // (10,10,60,50). Parts outside the frame are cut off, and nothing is copied when no view was
    // drawn.
    changed.bound(CRect(0, 0, size.width(), size.height()));
    if (!changed.isEmpty()) {
        invalidate(changed);
    }
}

void CFrame::doIdleStuff() {
    if (editor != nullptr) {
        editor->doIdleStuff();
        return;
    }
    idle();
    // idle() pumps before it draws; this second pump picks up input that came in during the
    // redraw, before the loop polls again.
    pumpEvents();
}

void CFrame::pumpEvents() {
    if (window != nullptr) {
        window->pumpEvents(*this);
    }
}

void CFrame::invalidate(const CRect& area) {
    if (window != nullptr && window->hasScreen()) {
        window->present(backBuffer, scale.toWindow(area));
    }
}

bool CFrame::setModalView(CView* view) {
    if (view == nullptr) {
        if (modalView != nullptr) {
            CView* old = modalView;
            // Cleared before removed() is called, so the view's callback finds a frame without a
            // modal view and may set a new one.
            modalView = nullptr;
            old->removed(this);
        }
        return true;
    }
    if (modalView != nullptr) {
        return false;
    }
    modalView = view;
    view->attached(this);
    view->setDirty(true);
    if (focusView != nullptr) {
        setFocusView(nullptr);
    }
    return true;
}

void CFrame::setFocusView(CView* view) {
    if (view == focusView) {
        return;
    }
    CView* old = focusView;
    // The new focus is stored before looseFocus() runs, so a nested call from there sees the
    // current state.
    focusView = view;
    if (old != nullptr) {
        old->looseFocus();
    }
    // looseFocus() may have moved the focus elsewhere; takeFocus() is then not sent to a view that
    // no longer holds it.
    if (view != nullptr && focusView == view) {
        view->takeFocus();
    }
}

CView* CFrame::getViewAt(const CPoint& where) const {
    // Walks the list backwards because the last view added lies on top.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* view = *it;
        if (view->isVisible() && view->getMouseEnabled() && view->hitTest(where, -1)) {
            return view;
        }
    }
    return nullptr;
}

CView* CFrame::getMouseOverView() const {
    if (!pointerInside) {
        return nullptr;
    }
    if (modalView != nullptr) {
        // A modal view hides the others completely: beside it the answer is null, not the view
        // underneath.
        return modalView->getViewSize().pointInsideWithEdges(mousePosition) ? modalView : nullptr;
    }
    return getViewAt(mousePosition);
}

void CFrame::onMouseDown(const CPoint& windowPoint, long buttons) {
    const CPoint where = scale.toPanel(windowPoint);
    mousePosition = where;
    pointerInside = backBuffer.bounds().pointInside(windowPoint);
    // The position above is recorded even for a nested click, but it starts no second handler.
    if (inMouseEvent) {
        return;  // no second click while a control's mouse loop runs
    }
    inMouseEvent = true;
    CDrawContext context(this, &backBuffer);
    // mouse() takes the point by reference and a control's loop may overwrite it, so it gets a
    // copy.
    CPoint at = where;
    CView* target = nullptr;
    if (modalView != nullptr) {
        if (modalView->getMouseEnabled() && modalView->getViewSize().pointInsideWithEdges(where)) {
            target = modalView;
        }
    } else {
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            CView* view = *it;
            if (view->isVisible() && view->getMouseEnabled() && view->hitTest(where, buttons)) {
                target = view;
                break;
            }
        }
        // A click anywhere but on the focus view ends the focus, and does so before the target
        // handles the click.
        if (focusView != nullptr && focusView != target) {
            setFocusView(nullptr);
        }
    }
    if (target != nullptr) {
        // The view may take itself out of the frame while handling the click.
        target->remember();
        target->mouse(&context, at, buttons);
        target->forget();
    } else if (modalView == nullptr && editor != nullptr) {
        // Reached only without a modal view; a click beside a modal view is dropped.
        editor->backgroundClicked(&context, at, buttons);
    }
    inMouseEvent = false;
}

void CFrame::onMouseMoved(const CPoint& windowPoint) {
    mousePosition = scale.toPanel(windowPoint);
    pointerInside = backBuffer.bounds().pointInside(windowPoint);
}

void CFrame::onMouseExited() { pointerInside = false; }

bool CFrame::onWheel(const CPoint& windowPoint, float distance, long modifiers) {
    onMouseMoved(windowPoint);
    const CPoint where = mousePosition;
    CView* target = getMouseOverView();
    if (target == nullptr || inMouseEvent) {
        return false;
    }
    CDrawContext context(this, &backBuffer);
    // Held only while the view handles the wheel, so that its getMouseButtons() calls see the
    // modifiers that came with the event.
    eventModifiers = modifiers;
    target->remember();
    const bool used = target->onWheel(&context, where, distance);
    target->forget();
    eventModifiers = 0;
    return used;
}

long CFrame::onKeyDown(VstKeyCode& keyCode) {
    if (focusView != nullptr) {
        const long result = focusView->onKeyDown(keyCode);
        // -1 means the key was not used, which lets the view under the pointer try it.
        if (result != -1) {
            return result;
        }
    }
    CView* target = getMouseOverView();
    // The focus view has already declined the key and is not asked twice.
    if (target != nullptr && target != focusView) {
        return target->onKeyDown(keyCode);
    }
    return -1;
}

long CFrame::onKeyUp(VstKeyCode& keyCode) {
    if (focusView != nullptr) {
        const long result = focusView->onKeyUp(keyCode);
        if (result != -1) {
            return result;
        }
    }
    CView* target = getMouseOverView();
    if (target != nullptr && target != focusView) {
        return target->onKeyUp(keyCode);
    }
    return -1;
}

long CFrame::getMouseButtons() {
    const long live = window != nullptr ? window->getMouseButtons(*this) : 0;
    return live | eventModifiers;
}

// Asks the shell for the position now; without a window the one from the last event is all there
// is.
void CFrame::getMouseLocation(CPoint& where) {
    where = window != nullptr ? scale.toPanel(window->getMouseLocation(*this)) : mousePosition;
}

unsigned long CFrame::getTicks() const { return window != nullptr ? window->getTicks() : steadyTicks(); }

void CFrame::sleep(int milliseconds) {
    if (window != nullptr) {
        window->sleep(milliseconds);
    }
}

long CFrame::getDoubleClickTime() const {
    const long time = window != nullptr ? window->getDoubleClickTime() : systemDoubleClickTime();
    // At least 250 ms: a system value of 200 becomes 250, while 500 stays.
    return std::max(time, 250L);
}

// Without a window the answer is true, so a loop waiting for input can end.
bool CFrame::inputExhausted() const { return window == nullptr || window->inputExhausted(); }

void CFrame::beginEdit(long tag) {
    if (editor != nullptr) {
        editor->beginEdit(static_cast<VstInt32>(tag));
    }
}

void CFrame::endEdit(long tag) {
    if (editor != nullptr) {
        editor->endEdit(static_cast<VstInt32>(tag));
    }
}

long CFrame::getKnobMode() const { return editor != nullptr ? editor->getKnobMode() : 0; }

bool CFrame::hasScreen() const { return window != nullptr && window->hasScreen(); }

}  // namespace VSTGUI
