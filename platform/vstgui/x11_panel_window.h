// Runs a panel (window_panel.h) in an X11 top-level window of its own, on
// a display connection of its own, until the panel is finished.
//
// A pop-up is an override-redirect window placed at its anchor control and
// moved to lie wholly on the screen (above the control when it does not fit
// below); it grabs the pointer and the keyboard while it is open (and closes
// at once, cancelled, when it cannot have the pointer). Any other
// window is a fixed-size window with a title for the window manager, kept
// above its owner and centred on it (or on the screen), with the focus.
#pragma once

#include <functional>
#include <string>

#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/window_panel.h"

namespace VSTGUI {

struct PanelWindowOptions {
    std::string displayName;  // empty: $DISPLAY
    std::string title;
    bool popup = false;
    CRect anchor;             // pop-ups: the control, in screen coordinates
    unsigned long owner = 0;  // an X11 window to stay above, 0 for none
    // Called about every 10 ms while the window is open (the editor's idle).
    std::function<void()> idle;
};

// False when no window could be opened (no display); the panel is then untouched.
bool runPanelWindow(const PanelWindowOptions& options, WindowPanel& panel);

}  // namespace VSTGUI
