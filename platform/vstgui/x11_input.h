// X11 input as the toolkit names it: button flags from a state mask, key
// strokes as VST key codes, and the double-click time from the X resources.
// Shared by the editor's window and the top-level windows of our own.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/vst/aeffect.h"

namespace VSTGUI {

// kLButton ... kApple of a pointer or key state mask (the server already
// applies a left-handed button map).
long buttonsFromState(unsigned int state);
// The key stroke of a KeyPress or KeyRelease event; virt and character both
// 0 when the toolkit has no use for the key. The character is the Unicode
// code point of what the key types: through the input method's context when
// there is one (any character the keyboard gives, composed ones too), else
// from the key's symbol.
VstKeyCode keyCodeOf(XKeyEvent& event, XIC context = nullptr);

// The code point a key symbol types, 0 for none: Latin-1 symbols are their
// code points, and Unicode symbols carry theirs.
char32_t codePointOfKeySym(KeySym sym);

// An input method and its context for one window, opened when the window
// is made; either may be missing, and then keys are read by their symbols.
class X11TextInput {
public:
    X11TextInput(Display* display, Window window);
    ~X11TextInput();
    X11TextInput(const X11TextInput&) = delete;
    X11TextInput& operator=(const X11TextInput&) = delete;
    XIC context() const { return inputContext; }

private:
    XIM method = nullptr;
    XIC inputContext = nullptr;
};
// multiClickTime of the X resources, else 400; at least 250 ms.
long readDoubleClickTime(Display* display);

}  // namespace VSTGUI
