// The X11 shell: a child window of the host's window on our own display
// connection. Its events are read whenever the frame idles and whenever a
// modal loop asks for the mouse state (XPending / XNextEvent), so clicks,
// the wheel (buttons 4 and 5), pointer moves, keys and exposures arrive
// without the host's event loop. Outside a click the mouse state is read
// live (XQueryPointer). During a click (a control's modal loop) it follows
// the window's pointer events in the order they came, as the Win32 shell
// does: a press handled late (a slow redraw before it) then sees the moves
// that followed it and the release, not where the pointer went afterwards.
// The server already applies a left-handed button map.
#pragma once

#include <memory>

#include "platform/vstgui/platform_window.h"

union _XEvent;  // Xlib's XEvent

namespace VSTGUI {

class X11Window : public PlatformWindow {
public:
    // Null when there is no display or `parent` is no window of it; size in window pixels.
    static std::unique_ptr<X11Window> create(unsigned long parent, const CRect& size);
    // Xft.dpi / 96 from the display's resources, else GDK_SCALE; 0 when neither is set.
    static double desktopScaleFactor();
    ~X11Window() override;

    bool hasScreen() const override { return true; }
    void present(const PixelSurface& backBuffer, const CRect& area) override;
    void pumpEvents(CFrame& frame) override;
    long getMouseButtons(CFrame& frame) override;
    CPoint getMouseLocation(CFrame& frame) override;
    unsigned long getTicks() const override;
    void sleep(int milliseconds) override;
    long getDoubleClickTime() const override { return doubleClickTime; }
    bool inputExhausted() const override { return false; }
    // An override-redirect window of its own, with the pointer and keys grabbed.
    std::optional<long> runPopupMenu(CFrame& frame, const PopupList& list, const CRect& anchor) override;
    void resize(CCoord width, CCoord height) override;

    // The X11 Window id of the child window.
    unsigned long windowId() const { return window; }

private:
    struct Connection;
    X11Window(std::unique_ptr<Connection> connection, unsigned long window, long doubleClickTime);

    // One event of this window, other than the pointer events of a click.
    void handleEvent(CFrame& frame, _XEvent& event);
    // Takes the queued moves into the tracked pointer, and (buttonsToo) the
    // next button change into the tracked buttons, unless the pointer had
    // to move first. False when a button change is left in the queue.
    bool takePointerEvents(CFrame& frame, bool buttonsToo);
    // The live pointer: its position and the X state mask.
    unsigned int queryPointer(CPoint& where) const;

    std::unique_ptr<Connection> connection;
    unsigned long window;
    long doubleClickTime;
    const PixelSurface* lastPresented = nullptr;
    // During a click: where the pointer and the buttons (X state mask) were
    // at the last pointer event taken.
    CPoint trackedPointer;
    unsigned int trackedButtons = 0;
};

}  // namespace VSTGUI
