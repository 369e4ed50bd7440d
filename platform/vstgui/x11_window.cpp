#include "platform/vstgui/x11_window.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/x11_input.h"
#include "platform/vstgui/x11_pixels.h"
#include "platform/vstgui/x11_popup_menu.h"

namespace VSTGUI {

struct X11Window::Connection {
    Display* display = nullptr;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    std::unique_ptr<X11TextInput> textInput;
    ~Connection() {
        textInput.reset();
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

constexpr unsigned int kButtonStateMask = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// A press or release of the left, middle or right button (not the wheel's).
bool isButtonChange(const XEvent& event) {
    return (event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button >= Button1 &&
           event.xbutton.button <= Button3;
}

unsigned int stateMaskOf(unsigned int button) {
    return button == Button1 ? Button1Mask : button == Button2 ? Button2Mask : Button3Mask;
}

// For XCheckIfEvent: looks at every queued event, takes none.
Bool notesButtonChange(Display*, XEvent* event, XPointer found) {
    if (isButtonChange(*event)) {
        *reinterpret_cast<bool*>(found) = true;
    }
    return False;
}

}  // namespace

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
        attributes.background_pixmap = None;  // we paint every pixel ourselves
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask;
        const unsigned width = size.width() > 0 ? static_cast<unsigned>(size.width()) : 1;
        const unsigned height = size.height() > 0 ? static_cast<unsigned>(size.height()) : 1;
        window = XCreateWindow(display, parent, 0, 0, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixmap | CWEventMask, &attributes);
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
    connection->textInput = std::make_unique<X11TextInput>(display, window);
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
    putPixels(connection->display, window, connection->gc, connection->visual, connection->depth, backBuffer,
              requested);
}

void X11Window::pumpEvents(CFrame& frame) {
    Display* display = connection->display;
    while (XPending(display) > 0) {
        if (frame.isInMouseEvent()) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.xany.window == window && (isButtonChange(next) || next.type == MotionNotify)) {
                // The click's loop takes these in order when it reads the mouse.
                if (!takePointerEvents(frame, false)) {
                    return;
                }
                continue;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        // The input method takes the key strokes it composes from.
        if (XFilterEvent(&event, None)) {
            continue;
        }
        if (event.xany.window == window) {
            handleEvent(frame, event);
        }
    }
}

void X11Window::handleEvent(CFrame& frame, XEvent& event) {
    Display* display = connection->display;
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
                trackedPointer = where;
                trackedButtons = (event.xbutton.state & kButtonStateMask) | stateMaskOf(button);
                frame.onMouseDown(where, buttonsFromState(event.xbutton.state) | pressed);
            }
            break;
        }
        case MotionNotify: frame.onMouseMoved(CPoint(event.xmotion.x, event.xmotion.y)); break;
        case EnterNotify: frame.onMouseMoved(CPoint(event.xcrossing.x, event.xcrossing.y)); break;
        case LeaveNotify: frame.onMouseExited(); break;
        case KeyPress:
        case KeyRelease: {
            VstKeyCode key = keyCodeOf(event.xkey, connection->textInput->context());
            if (key.virt != 0 || key.character != 0) {
                if (event.type == KeyPress) {
                    frame.onKeyDown(key);
                } else {
                    frame.onKeyUp(key);
                }
            }
            break;
        }
        default: break;
    }
}

bool X11Window::takePointerEvents(CFrame& frame, bool buttonsToo) {
    Display* display = connection->display;
    bool moved = false;
    while (XPending(display) > 0) {
        XEvent event;
        XPeekEvent(display, &event);
        if (event.xany.window != window || !(isButtonChange(event) || event.type == MotionNotify)) {
            return true;
        }
        if (event.type == MotionNotify) {
            XNextEvent(display, &event);
            trackedPointer = CPoint(event.xmotion.x, event.xmotion.y);
            frame.onMouseMoved(trackedPointer);
            moved = true;
            continue;
        }
        // A loop reads the buttons and then uses the position it read
        // before; so the pointer first goes where the button changes, and
        // the change itself waits for a later read of the buttons.
        const CPoint at{event.xbutton.x, event.xbutton.y};
        if (at != trackedPointer) {
            trackedPointer = at;
            frame.onMouseMoved(at);
            moved = true;
        }
        if (!buttonsToo || moved) {
            return false;
        }
        XNextEvent(display, &event);
        const unsigned int changed = stateMaskOf(event.xbutton.button);
        trackedButtons = event.type == ButtonPress ? (trackedButtons | changed) : (trackedButtons & ~changed);
        return false;  // one button change per read
    }
    return true;
}

unsigned int X11Window::queryPointer(CPoint& where) const {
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
    where = CPoint(x, y);
    return mask;
}

long X11Window::getMouseButtons(CFrame& frame) {
    CPoint live;
    if (!frame.isInMouseEvent()) {
        pumpEvents(frame);
        return buttonsFromState(queryPointer(live));
    }
    // The reply comes after every event the server sent before it: the
    // queue now holds all of the click's events up to this moment.
    const unsigned int now = queryPointer(live);
    takePointerEvents(frame, true);
    bool changeQueued = false;
    XEvent ignored;
    XCheckIfEvent(connection->display, &ignored, notesButtonChange, reinterpret_cast<XPointer>(&changeQueued));
    if (!changeQueued) {
        // No change is on its way to this window (a grab took the release
        // elsewhere, or nothing changed): the buttons are as they are now.
        trackedButtons = now & kButtonStateMask;
    }
    // The modifiers as they are now, as a loop expects of Shift.
    return buttonsFromState((trackedButtons & kButtonStateMask) | (now & ~kButtonStateMask));
}

CPoint X11Window::getMouseLocation(CFrame& frame) {
    CPoint live;
    if (!frame.isInMouseEvent()) {
        queryPointer(live);
        return live;
    }
    takePointerEvents(frame, false);
    return trackedPointer;
}

unsigned long X11Window::getTicks() const { return steadyTicks(); }

void X11Window::sleep(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

std::optional<long> X11Window::runPopupMenu(CFrame& frame, const PopupList& list, const CRect& anchor) {
    Display* display = connection->display;
    // The press that opened the list holds the pointer for this connection;
    // let go of it, so the pop-up's own connection can take the pointer.
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), anchor.left, anchor.top, &rootX, &rootY, &child);
    const CRect onScreen = CRect(anchor).moveTo(rootX, rootY);
    return runX11PopupMenu(DisplayString(display), list, onScreen, [&frame] { frame.doIdleStuff(); });
}

}  // namespace VSTGUI
