#include "platform/vstgui/x11_input.h"

#include <cstdlib>
#include <cstring>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/vstgui/cbuttons.h"

namespace VSTGUI {

namespace {

unsigned char keyModifiers(unsigned int state) {
    unsigned char modifier = 0;
    modifier |= (state & ShiftMask) ? kKeyModifierShift : 0;
    modifier |= (state & Mod1Mask) ? kKeyModifierAlternate : 0;
    modifier |= (state & ControlMask) ? kKeyModifierControl : 0;
    modifier |= (state & Mod4Mask) ? kKeyModifierCommand : 0;
    return modifier;
}

unsigned char virtualKeyOf(KeySym sym) {
    switch (sym) {
        case XK_BackSpace: return kVKeyBack;
        case XK_Tab: return kVKeyTab;
        case XK_Return: return kVKeyReturn;
        case XK_Escape: return kVKeyEscape;
        case XK_End: return kVKeyEnd;
        case XK_Home: return kVKeyHome;
        case XK_Left: return kVKeyLeft;
        case XK_Up: return kVKeyUp;
        case XK_Right: return kVKeyRight;
        case XK_Down: return kVKeyDown;
        case XK_KP_Enter: return kVKeyEnter;
        case XK_Delete: return kVKeyDelete;
        default: return 0;
    }
}

}  // namespace

long buttonsFromState(unsigned int state) {
    long buttons = 0;
    buttons |= (state & Button1Mask) ? kLButton : 0;
    buttons |= (state & Button2Mask) ? kMButton : 0;
    buttons |= (state & Button3Mask) ? kRButton : 0;
    buttons |= (state & ShiftMask) ? kShift : 0;
    buttons |= (state & ControlMask) ? kControl : 0;
    buttons |= (state & Mod1Mask) ? kAlt : 0;
    buttons |= (state & Mod4Mask) ? kApple : 0;
    return buttons;
}

VstKeyCode keyCodeOf(XKeyEvent& event) {
    char text[8] = {};
    KeySym sym = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &sym, nullptr);
    VstKeyCode key{0, virtualKeyOf(sym), keyModifiers(event.state)};
    if (key.virt == 0 && length == 1) {
        key.character = static_cast<unsigned char>(text[0]);
    }
    return key;
}

long readDoubleClickTime(Display* display) {
    long time = 400;
    if (const char* resources = XResourceManagerString(display)) {
        if (const char* found = std::strstr(resources, "multiClickTime:")) {
            const long parsed = std::strtol(found + std::strlen("multiClickTime:"), nullptr, 10);
            if (parsed > 0) {
                time = parsed;
            }
        }
    }
    return time < 250 ? 250 : time;
}

}  // namespace VSTGUI
