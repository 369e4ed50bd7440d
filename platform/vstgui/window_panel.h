// What a top-level window of our own shows and how it answers the user:
// the pop-up menu, the file chooser and the message window are panels; a
// platform runner (X11) opens the window, draws the panel into it and brings
// it the pointer and the keys until the panel is finished. Coordinates are
// the window's pixels; a grabbing pop-up also hears presses outside it.
#pragma once

#include <string>

#include "platform/vst/aeffect.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

class WindowPanel {
public:
    virtual ~WindowPanel() = default;

    // The window's size in pixels; fixed while the window is open.
    virtual CPoint size() const = 0;
    // Draws the whole panel into `surface` (of size()).
    virtual void draw(PixelSurface& surface) = 0;

    // clickCount is 2 for the second press of a double click.
    virtual void mouseDown(const CPoint& /*where*/, long /*buttons*/, int /*clickCount*/) {}
    virtual void mouseUp(const CPoint& /*where*/) {}
    virtual void mouseMoved(const CPoint& /*where*/) {}
    virtual void wheel(const CPoint& /*where*/, float /*notches*/) {}
    virtual void keyDown(const VstKeyCode& /*key*/) {}
    // The window is closed from outside (its close button, a lost grab).
    virtual void closeRequested() = 0;
    // Text from the clipboard, asked for with Ctrl+V; ignored unless the
    // panel takes text.
    virtual void paste(const std::string& /*text*/) {}
    virtual bool finished() const = 0;

    // Set by the panel when it must be drawn again.
    bool needsRedraw() const { return redraw; }
    void redrawn() { redraw = false; }

protected:
    void changed() { redraw = true; }

private:
    bool redraw = true;
};

}  // namespace VSTGUI
