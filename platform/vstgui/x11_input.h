// X11 input as the toolkit names it: button flags from a state mask, key
// strokes as VST key codes, and the double-click time from the X resources.
// Shared by the editor's window and the top-level windows of our own.
#pragma once

#include <X11/Xlib.h>

#include "platform/vst/aeffect.h"

namespace VSTGUI {

// kLButton ... kApple of a pointer or key state mask (the server already
// applies a left-handed button map).
long buttonsFromState(unsigned int state);
// The key stroke of a KeyPress or KeyRelease event; virt and character both
// 0 when the toolkit has no use for the key.
VstKeyCode keyCodeOf(XKeyEvent& event);
// multiClickTime of the X resources, else 400; at least 250 ms.
long readDoubleClickTime(Display* display);

}  // namespace VSTGUI
