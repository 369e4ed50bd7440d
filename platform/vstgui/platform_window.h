// What a frame needs from the platform: a child window of the host's
// window, the live mouse state, events, a clock and the screen copy. The
// drawing itself is the pixel core's; a shell only shows the back buffer.
#pragma once

#include <memory>
#include <optional>

#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

class CFrame;
class PopupList;

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // True when there is a screen to copy to.
    virtual bool hasScreen() const = 0;
    // Copies `area` (window pixels) of the back buffer to the screen.
    virtual void present(const PixelSurface& backBuffer, const CRect& area) = 0;
    // Delivers pending window events to the frame. While the frame is inside
    // a mouse event (a modal loop), clicks are not delivered again.
    virtual void pumpEvents(CFrame& frame) = 0;
    // Logical buttons and modifiers (kLButton ... kApple); may pump events.
    virtual long getMouseButtons(CFrame& frame) = 0;
    // In window pixels.
    virtual CPoint getMouseLocation(CFrame& frame) = 0;
    virtual unsigned long getTicks() const = 0;
    virtual void sleep(int milliseconds) = 0;
    virtual long getDoubleClickTime() const = 0;
    virtual bool inputExhausted() const { return false; }
    // The window takes this size (window pixels); a shell without a window ignores it.
    virtual void resize(CCoord /*width*/, CCoord /*height*/) {}
    // Headless only: a choice scripted for the next pop-up menu (index with
    // separators, -1 to cancel); false when none is scripted.
    virtual bool takeScriptedMenuChoice(long& /*index*/) { return false; }
    // Shows `list` (already at the frame's scale) as a pop-up of the
    // system's own at the control `anchor` (window pixels) and waits for
    // the user; the frame's doIdleStuff keeps running meanwhile. Answers the entry chosen (with separators) or
    // -1 when cancelled; nullopt when this shell has no pop-up of its own,
    // and the list then opens inside the frame.
    virtual std::optional<long> runPopupMenu(CFrame& /*frame*/, const PopupList& /*list*/, const CRect& /*anchor*/) {
        return std::nullopt;
    }
};

// The shell for the host's window: headless for a HeadlessHost's window(),
// otherwise the system's (X11 on Linux, Win32 on Windows), or a shell
// without screen when that window cannot be used.
std::unique_ptr<PlatformWindow> createPlatformWindow(void* systemWindow, CFrame& frame);

// The scale factor of the desktop the host's window is on (1.0, 1.5, 2.0 ...;
// X11: Xft.dpi / 96, else GDK_SCALE; Windows: the window's DPI / 96; a
// HeadlessHost's window: its setting); 0 when unknown.
double desktopScaleFactor(void* systemWindow);

// The system's double-click time in ms, at least 250 (X11: 400 unless the
// X resources say otherwise; Windows: GetDoubleClickTime).
long systemDoubleClickTime();

// Milliseconds of a steady clock.
unsigned long steadyTicks();

}  // namespace VSTGUI
