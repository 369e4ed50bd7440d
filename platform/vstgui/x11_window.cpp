#include "x11_window.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "cbuttons.h"
#include "cframe.h"

namespace VSTGUI {

struct X11Window::Connection {
    Display* display = nullptr;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    ~Connection() {
        if (display != nullptr) {
            if (gc != nullptr) {
                XFreeGC(display, gc);
            }
            XCloseDisplay(display);
        }
    }
};

namespace {

// A bad parent id must give an error answer, not Xlib's default handler
// that ends the process.
bool lastRequestFailed = false;
int recordError(Display*, XErrorEvent*) {
    lastRequestFailed = true;
    return 0;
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

} // namespace

std::unique_ptr<X11Window> X11Window::create(unsigned long parent, const CRect& size) {
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (connection->display == nullptr || parent == 0) {
        return nullptr;
    }
    Display* display = connection->display;
    XSync(display, False);
    lastRequestFailed = false;
    auto previousHandler = XSetErrorHandler(recordError);
    XWindowAttributes parentAttributes{};
    const Status known = XGetWindowAttributes(display, parent, &parentAttributes);
    XSync(display, False);
    Window window = 0;
    if (known != 0 && !lastRequestFailed) {
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None; // we paint every pixel ourselves
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                KeyPressMask | KeyReleaseMask;
        const unsigned width = size.width() > 0 ? static_cast<unsigned>(size.width()) : 1;
        const unsigned height = size.height() > 0 ? static_cast<unsigned>(size.height()) : 1;
        window = XCreateWindow(display, parent, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
        XSync(display, False);
    }
    XSetErrorHandler(previousHandler);
    if (window == 0 || lastRequestFailed) {
        return nullptr;
    }
    XWindowAttributes own{};
    XGetWindowAttributes(display, window, &own);
    connection->visual = own.visual;
    connection->depth = own.depth;
    connection->gc = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);
    XFlush(display);
    const long doubleClick = readDoubleClickTime(display);
    return std::unique_ptr<X11Window>(new X11Window(std::move(connection), window, doubleClick));
}

X11Window::X11Window(std::unique_ptr<Connection> link, unsigned long id, long clickTime)
    : connection(std::move(link)), window(id), doubleClickTime(clickTime) {}

void X11Window::resize(CCoord width, CCoord height) {
    if (width > 0 && height > 0) {
        XResizeWindow(connection->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(connection->display);
    }
}

double X11Window::desktopScaleFactor() {
    double factor = 0.0;
    if (Display* display = XOpenDisplay(nullptr)) {
        if (const char* resources = XResourceManagerString(display)) {
            if (const char* found = std::strstr(resources, "Xft.dpi:")) {
                const double dpi = std::strtod(found + std::strlen("Xft.dpi:"), nullptr);
                if (dpi > 0.0 && dpi < 2000.0) {
                    factor = dpi / 96.0;
                }
            }
        }
        XCloseDisplay(display);
    }
    if (factor == 0.0) {
        if (const char* scale = std::getenv("GDK_SCALE")) {
            const double value = std::strtod(scale, nullptr);
            if (value > 0.0 && value < 20.0) {
                factor = value;
            }
        }
    }
    return factor;
}

X11Window::~X11Window() {
    if (connection != nullptr && connection->display != nullptr) {
        XDestroyWindow(connection->display, window);
        XSync(connection->display, False);
    }
}

void X11Window::present(const PixelSurface& backBuffer, const CRect& requested) {
    lastPresented = &backBuffer;
    CRect area = requested;
    area.bound(backBuffer.bounds());
    if (area.isEmpty()) {
        return;
    }
    Display* display = connection->display;
    const int width = area.width();
    const int height = area.height();
    XImage* image = XCreateImage(display, connection->visual, static_cast<unsigned>(connection->depth),
                                 ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) {
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = buffer.data();
    const bool sameLayout = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                            image->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        const Pixel* source = backBuffer.row(area.top + y) + area.left;
        if (sameLayout) {
            std::memcpy(buffer.data() + static_cast<std::size_t>(y) * image->bytes_per_line, source,
                        static_cast<std::size_t>(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                const CColor c = unpackPixel(source[x]);
                auto scale = [](unsigned value, unsigned long mask) -> unsigned long {
                    if (mask == 0) {
                        return 0;
                    }
                    int shift = 0;
                    while (((mask >> shift) & 1) == 0) {
                        ++shift;
                    }
                    const unsigned long range = mask >> shift;
                    return ((value * range + 127) / 255) << shift;
                };
                XPutPixel(image, x, y,
                          scale(c.red, image->red_mask) | scale(c.green, image->green_mask) |
                              scale(c.blue, image->blue_mask));
            }
        }
    }
    XPutImage(display, window, connection->gc, image, 0, 0, area.left, area.top,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr; // the vector owns the pixels
    XDestroyImage(image);
    XFlush(display);
}

void X11Window::pumpEvents(CFrame& frame) {
    Display* display = connection->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != window) {
            continue;
        }
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) {
                present(frame.getSurface(), frame.getSurface().bounds());
            }
            break;
        case ButtonPress: {
            const CPoint where{event.xbutton.x, event.xbutton.y};
            const unsigned button = event.xbutton.button;
            if (button == Button4 || button == Button5) {
                frame.onWheel(where, button == Button4 ? 1.0f : -1.0f, buttonsFromState(event.xbutton.state));
            } else if (button <= Button3 && !frame.isInMouseEvent()) {
                // Keys typed into a text field come to us; only a viewable
                // window may take the focus (else the server answers BadMatch).
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
                    XSetInputFocus(display, window, RevertToParent, CurrentTime);
                }
                // The state is from before the press: add the pressed button.
                const long pressed = button == Button1 ? kLButton : button == Button2 ? kMButton : kRButton;
                frame.onMouseDown(where, buttonsFromState(event.xbutton.state) | pressed);
            }
            break;
        }
        case MotionNotify:
            frame.onMouseMoved(CPoint(event.xmotion.x, event.xmotion.y));
            break;
        case EnterNotify:
            frame.onMouseMoved(CPoint(event.xcrossing.x, event.xcrossing.y));
            break;
        case LeaveNotify:
            frame.onMouseExited();
            break;
        case KeyPress:
        case KeyRelease: {
            char text[8] = {};
            KeySym sym = NoSymbol;
            const int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            VstKeyCode key{0, virtualKeyOf(sym), keyModifiers(event.xkey.state)};
            if (key.virt == 0 && length == 1) {
                key.character = static_cast<unsigned char>(text[0]);
            }
            if (key.virt != 0 || key.character != 0) {
                if (event.type == KeyPress) {
                    frame.onKeyDown(key);
                } else {
                    frame.onKeyUp(key);
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

long X11Window::getMouseButtons(CFrame& frame) {
    pumpEvents(frame);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(connection->display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
        return 0;
    }
    return buttonsFromState(mask);
}

CPoint X11Window::getMouseLocation(CFrame&) {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(connection->display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {x, y};
}

unsigned long X11Window::getTicks() const {
    return steadyTicks();
}

void X11Window::sleep(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace VSTGUI
