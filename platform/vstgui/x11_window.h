// The X11 shell: a child window of the host's window on our own display
// connection. Its events are read whenever the frame idles and whenever a
// modal loop asks for the mouse state (XPending / XNextEvent), so clicks,
// the wheel (buttons 4 and 5), pointer moves, keys and exposures arrive
// without the host's event loop. The mouse state itself is read live
// (XQueryPointer); the server already applies a left-handed button map.
#pragma once

#include <memory>

#include "platform_window.h"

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

    std::unique_ptr<Connection> connection;
    unsigned long window;
    long doubleClickTime;
    const PixelSurface* lastPresented = nullptr;
};

}  // namespace VSTGUI
