// The editor's window: owns the views (in the order added, the last one on
// top), the background bitmap, the back buffer they draw into, the modal
// view, the keyboard focus and the window shell of the platform (X11, Win32,
// or headless). The idle redraw draws every dirty view and clears its mark.
//
// Views are laid out in panel pixels; the frame has a scale (100 %, 150 %
// or 200 %) at which its window and back buffer are that much larger.
// Events from the window shell come in window pixels and reach the views
// in panel pixels, so hit tests and drags work alike at every size.
#pragma once

#include <memory>
#include <vector>

#include "platform/vst/aeffect.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"
#include "platform/vstgui/scale_factor.h"

namespace VSTGUI {

class AEffGUIEditor;
class CBitmap;
class CDrawContext;
class CView;
class PlatformWindow;

class CFrame {
public:
    // Opens the window as a child of systemWindow: a HeadlessHost's window()
    // gives a headless frame; otherwise an X11 Window id (Linux) or an HWND
    // (Windows). A null or unusable window gives a frame without a screen,
    // which still draws into its back buffer. The editor may be null.
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor, const ScaleFactor& scale = ScaleFactor());
    // Lets go of the modal view (which it does not own), releases every
    // view, then the background; closes the window.
    ~CFrame();

    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // Views. addView takes over the caller's reference; false for null or a
    // view already added. removeView releases it (when withForget).
    bool addView(CView* view);
    bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    long getNbViews() const { return static_cast<long>(views.size()); }
    CView* getView(long index) const;

    // Takes a reference; null clears it. Drawn under all views.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // setDirty(true): everything is redrawn at the next idle.
    void setDirty(bool dirty = true) { wholeFrameDirty = dirty; }
    bool isDirty() const;

    // Delivers the window's pending events, then redraws: everything if the
    // frame is dirty, else each dirty view (a transparent one over the
    // background under it); the modal view stays on top. Clears the dirty
    // marks and copies the changes to the screen.
    void idle();
    // Inside modal mouse loops: the editor's doIdleStuff, or without an
    // editor the frame's idle and the window's pending events.
    void doIdleStuff();
    // Delivers the window's pending events (mouse, wheel, keys, exposure).
    void pumpEvents();
    // Draws everything into the back buffer (no dirty logic, no screen copy).
    void drawAll();
    // Copies an area (panel pixels) of the back buffer to the screen.
    void invalidate(const CRect& area);

    // The size: a new one resizes the window and the back buffer and
    // redraws everything at the next idle.
    void setScale(const ScaleFactor& scale);
    const ScaleFactor& getScale() const { return scale; }
    // The window's rectangle in window pixels: the view size at the scale.
    CRect getWindowSize() const { return scale.toWindow(size); }

    // Accepts `view` as the modal view when none is shown (or view is null,
    // which ends it): answers true then. While a modal view is shown only
    // clicks inside it (edges included) are delivered, to it alone. The
    // frame does not own the modal view; whoever sets it releases it.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // Keyboard focus: the view that gets key strokes first.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // The topmost mouse-enabled view at `where` (null if none).
    CView* getViewAt(const CPoint& where) const;
    // The view under the pointer as last seen by the frame (null when the
    // pointer is outside the window), and the pointer's position in panel pixels.
    CView* getMouseOverView() const;
    void getCurrentMouseLocation(CPoint& where) const { where = mousePosition; }

    // Events from the window shell (also for tools and tests driving a frame
    // directly). where is in window pixels (panel pixels at 100 %).
    void onMouseDown(const CPoint& where, long buttons);
    void onMouseMoved(const CPoint& where);
    void onMouseExited();
    // distance in notches (the system's delta / 120); true when a view used it.
    // The modifiers are added to what getMouseButtons() answers meanwhile.
    bool onWheel(const CPoint& where, float distance, long modifiers);
    // To the focus view, then to the view under the mouse; 1 used, -1 not.
    long onKeyDown(VstKeyCode& keyCode);
    long onKeyUp(VstKeyCode& keyCode);

    // Live input state from the window shell; the position in panel pixels.
    long getMouseButtons();
    void getMouseLocation(CPoint& where);
    // Milliseconds on a steady clock (headless: its settable clock).
    unsigned long getTicks() const;
    void sleep(int milliseconds);
    long getDoubleClickTime() const;
    // True when a modal loop can no longer expect new input (the headless
    // mouse script ran out, or the window is gone).
    bool inputExhausted() const;

    // The host's begin and end of an edit, through the editor.
    void beginEdit(long tag);
    void endEdit(long tag);
    AEffGUIEditor* getEditor() const { return editor; }
    long getKnobMode() const;

    void* getSystemWindow() const { return systemWindow; }
    bool hasScreen() const;
    // True while a click is being handled (the view's modal loop runs).
    bool isInMouseEvent() const { return inMouseEvent; }
    PlatformWindow* getPlatformWindow() const { return window.get(); }

    const CRect& getViewSize() const { return size; }
    void getViewSize(CRect& rect) const { rect = size; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // The back buffer, the window's size; (0,0) is the frame's top-left.
    const PixelSurface& getSurface() const { return backBuffer; }
    PixelSurface& getSurface() { return backBuffer; }

private:
    void drawView(CDrawContext& context, CView* view);
    void drawBackground(CDrawContext& context, const CRect& area);

    CRect size;
    ScaleFactor scale;
    void* systemWindow;
    AEffGUIEditor* editor;
    std::vector<CView*> views;
    CBitmap* background = nullptr;
    CView* modalView = nullptr;
    CView* focusView = nullptr;
    bool pointerInside = false;
    CPoint mousePosition;
    bool wholeFrameDirty = true;
    bool inMouseEvent = false;
    long eventModifiers = 0;
    PixelSurface backBuffer;
    std::unique_ptr<PlatformWindow> window;
};

}  // namespace VSTGUI
