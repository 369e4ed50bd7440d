#include "platform/vstgui/x11_input.h"

#include <cstdlib>
#include <cstring>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string_view>

#include "platform/os/utf8_text.h"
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
        // 0 sends keyCodeOf on to the typed character.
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

char32_t codePointOfKeySym(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) {
        return static_cast<char32_t>(sym);
    }
    if ((sym & 0xFF000000UL) == 0x01000000UL) {
        const auto codePoint = static_cast<char32_t>(sym & 0x00FFFFFFUL);
        return codePoint <= 0x10FFFF ? codePoint : 0;
    }
    return 0;
}

VstKeyCode keyCodeOf(XKeyEvent& event, XIC context) {
    char text[32] = {};
    KeySym sym = NoSymbol;
    char32_t character = 0;
    if (context != nullptr && event.type == KeyPress) {
        Status status = 0;
        const int length = Xutf8LookupString(context, &event, text, sizeof text - 1, &sym, &status);
        if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
            character = quorval::decodeUtf8At(std::string_view(text, static_cast<std::size_t>(length)), 0).codePoint;
        }
        if (status != XLookupKeySym && status != XLookupBoth) {
            sym = NoSymbol;
        }
    } else {
        XLookupString(&event, text, sizeof text, &sym, nullptr);
        character = codePointOfKeySym(sym);
    }
    VstKeyCode key{0, virtualKeyOf(sym), keyModifiers(event.state)};
    if (key.virt == 0 && character >= 32 && character != 127) {
        key.character = static_cast<VstInt32>(character);
    }
    return key;
}

X11TextInput::X11TextInput(Display* display, Window window) {
    // The locale's input method (the desktop's, or Xlib's own, which still
    // composes and knows every key symbol); none is fine too.
    method = XOpenIM(display, nullptr, nullptr, nullptr);
    if (method == nullptr) {
        return;
    }
    inputContext = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                             XNFocusWindow, window, nullptr);
    if (inputContext != nullptr) {
        XSetICFocus(inputContext);
    }
}

X11TextInput::~X11TextInput() {
    if (inputContext != nullptr) {
        XDestroyIC(inputContext);
    }
    if (method != nullptr) {
        XCloseIM(method);
    }
}

long readDoubleClickTime(Display* display) {
    // A resource value of 300 is taken as it is and 100 is raised to 250; 0 or text that is no
    // number keeps 400.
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
