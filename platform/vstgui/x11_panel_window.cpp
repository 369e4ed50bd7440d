#include "platform/vstgui/x11_panel_window.h"

#include "platform/os/background_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/popup_list.h"
#include "platform/vstgui/x11_input.h"
#include "platform/vstgui/x11_pixels.h"

namespace VSTGUI {

namespace {

// The longest wait for input in one round, and so the pace of the idle callback while no events
// come.
constexpr int kPollMilliseconds = 10;
constexpr int kGrabAttempts = 50;  // 10 ms apart: another client may hold the pointer a moment
constexpr int kDoubleClickDistance = 4;

// A request about a window that went away (the owner, say) must not end
// the process through Xlib's default handler.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Xlib keeps one error handler for the whole process, so the earlier one is put back at the end;
// nested objects must end in reverse order.
class QuietErrors {
public:
    QuietErrors() : previous(XSetErrorHandler(ignoreError)) {}
    ~QuietErrors() { XSetErrorHandler(previous); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int (*previous)(Display*, XErrorEvent*);
};

class Connection {
public:
    explicit Connection(const std::string& name) : display(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {}
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* const display;
};

// The top-level window an owner (a host's child window) lies in.
Window topLevelOf(Display* display, Window window) {
    // Climbs one parent at a time until the parent is the root. The answer is 0 when `window` is 0
    // or a query fails; the caller then sets no owner hint.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    while (window != 0 && XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        // Xlib allocates the child list for each query, so it is freed although only the parent is
        // used.
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            return window;
        }
        window = parent;
    }
    return 0;
}

// Pop-ups leave their place to PopupList; other windows are centred on the owner, or on the screen
// when there is none or it cannot be queried. A 300 x 200 panel over an 800 x 600 owner at (100,
// 100) goes to (350, 300).
CRect placement(Display* display, const PanelWindowOptions& options, const CPoint& extent) {
    const int screen = DefaultScreen(display);
    const CRect area(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (options.popup) {
        return PopupList::place(extent, options.anchor, area);
    }
    CRect around = area;
    if (options.owner != 0) {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0;
        int y = 0;
        // The attributes give a position relative to the owner's parent, and the owner may be a
        // child window; translating its origin to the root gives screen coordinates.
        if (XGetWindowAttributes(display, options.owner, &attributes) != 0 &&
            XTranslateCoordinates(display, options.owner, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
            around = CRect(x, y, x + attributes.width, y + attributes.height);
        }
    }
    const CCoord left = around.left + (around.width() - extent.x) / 2;
    const CCoord top = around.top + (around.height() - extent.y) / 2;
    CRect bounds(left, top, left + extent.x, top + extent.y);
    // Wholly on the screen, whatever the owner's place.
    bounds.moveTo(std::max(area.left, std::min(bounds.left, area.right - extent.x)),
                  std::max(area.top, std::min(bounds.top, area.bottom - extent.y)));
    // For a panel larger than the screen the outer max wins, so its top left corner stays visible
    // and the rest runs off the right or bottom.
    return bounds;
}

void describeForTheWindowManager(Display* display, Window window, const PanelWindowOptions& options,
                                 const CRect& bounds, Atom deleteWindow) {
    XStoreName(display, window, options.title.c_str());
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = bounds.left;
        hints->y = bounds.top;
        hints->min_width = hints->max_width = bounds.width();
        hints->min_height = hints->max_height = bounds.height();
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    XSetWMProtocols(display, window, &deleteWindow, 1);
    // The title in UTF-8, for window managers that show any script.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()),
                    static_cast<int>(options.title.size()));
    // A dialog: framed with a title and a close button, no minimise or
    // maximise (the Motif hints: move and close only; border, title, menu).
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kMoveAndClose = 4 | 32;
    constexpr long kBorderTitleAndMenu = 2 | 8 | 16;
    const long motifHints[5] = {kFunctionsAndDecorations, kMoveAndClose, kBorderTitleAndMenu, 0, 0};
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motifHints), 5);
    if (options.owner != 0) {
        if (const Window owner = topLevelOf(display, options.owner)) {
            XSetTransientForHint(display, window, owner);
        }
    }
}

// Ctrl+V asks for the CLIPBOARD selection as UTF-8; its answer, when it
// comes, is pasted into the panel.
void takeClipboard(Display* display, Window window, XEvent& event, WindowPanel& panel) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "QUORVAL_PASTE", False);
    if (event.type == KeyPress && (event.xkey.state & ControlMask) != 0 && XLookupKeysym(&event.xkey, 0) == XK_v) {
        XConvertSelection(display, clipboard, utf8, property, window, event.xkey.time);
        return;
    }
    if (event.type != SelectionNotify || event.xselection.property == None) {
        return;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    constexpr long kLongestPaste = 4096;  // in 32-bit units: far more than a file name
    if (XGetWindowProperty(display, window, property, 0, kLongestPaste, True, AnyPropertyType, &type, &format, &items,
                           &left, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            panel.paste(std::string(reinterpret_cast<const char*>(data), items));
        }
        XFree(data);
    }
}

// Mapping is asynchronous, and the server refuses a grab or the focus for a window not yet
// viewable. Polls up to 200 times, 5 ms apart, so it gives up after about a second.
bool waitUntilViewable(Display* display, Window window) {
    for (int i = 0; i < 200; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// True when the pointer is ours (the keyboard is taken where it can be).
bool grabInput(Display* display, Window window) {
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    bool pointer = false;
    bool keyboard = false;
    // Each grab is asked for again only until it succeeds. A missing keyboard uses up all 50
    // attempts, about half a second, yet the answer is still true if the pointer was taken.
    for (int attempt = 0; attempt < kGrabAttempts && !(pointer && keyboard); ++attempt) {
        pointer = pointer || XGrabPointer(display, window, False, mask, GrabModeAsync, GrabModeAsync, None, None,
                                          CurrentTime) == GrabSuccess;
        keyboard =
            keyboard || XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!(pointer && keyboard)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return pointer;
}

// Pairs presses that are close in time and place. With an interval of 400, presses on one spot at
// 1000, 1200 and 1300 ms count 1, 2, 1: the third starts a new pair, as only a count of 1 can
// become 2.
class ClickCounter {
public:
    explicit ClickCounter(long doubleClickTime) : interval(doubleClickTime) {}
    int press(const CPoint& where, unsigned long time) {
        const bool near =
            std::abs(where.x - last.x) <= kDoubleClickDistance && std::abs(where.y - last.y) <= kDoubleClickDistance;
        count = count == 1 && near && time - lastTime <= static_cast<unsigned long>(interval) ? 2 : 1;
        last = where;
        lastTime = time;
        return count;
    }

private:
    long interval;
    CPoint last;
    unsigned long lastTime = 0;
    int count = 0;
};

// One event to the panel.
void deliver(XEvent& event, WindowPanel& panel, ClickCounter& clicks, Atom deleteWindow, bool& exposed, XIC text) {
    switch (event.type) {
        case Expose: exposed = true; break;
        case ButtonPress: {
            const CPoint where{event.xbutton.x, event.xbutton.y};
            const unsigned button = event.xbutton.button;
            if (button == Button4 || button == Button5) {
                panel.wheel(where, button == Button4 ? 1.0f : -1.0f);
            } else if (button <= Button3) {
                const long pressed = button == Button1 ? kLButton : button == Button2 ? kMButton : kRButton;
                const int count = button == Button1 ? clicks.press(where, event.xbutton.time) : 1;
                panel.mouseDown(where, buttonsFromState(event.xbutton.state) | pressed, count);
            }
            break;
        }
        case ButtonRelease:
            if (event.xbutton.button <= Button3) {
                panel.mouseUp(CPoint(event.xbutton.x, event.xbutton.y));
            }
            break;
        case MotionNotify: panel.mouseMoved(CPoint(event.xmotion.x, event.xmotion.y)); break;
        case KeyPress: {
            const VstKeyCode key = keyCodeOf(event.xkey, text);
            if (key.virt != 0 || key.character != 0) {
                panel.keyDown(key);
            }
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                panel.closeRequested();
            }
            break;
        default: break;
    }
}

}  // namespace

bool runPanelWindow(const PanelWindowOptions& options, WindowPanel& panel) {
    Connection connection(options.displayName);
    Display* display = connection.display;
    const CPoint extent = panel.size();
    if (display == nullptr || extent.x <= 0 || extent.y <= 0) {
        return false;
    }
    const QuietErrors quiet;
    const CRect bounds = placement(display, options, extent);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // every pixel is the panel's
    attributes.override_redirect = options.popup ? True : False;
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), bounds.left, bounds.top, static_cast<unsigned>(extent.x),
                      static_cast<unsigned>(extent.y), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!options.popup) {
        describeForTheWindowManager(display, window, options, bounds, deleteWindow);
    }
    GC gc = XCreateGC(display, window, 0, nullptr);
    XMapRaised(display, window);
    XFlush(display);
    const bool viewable = waitUntilViewable(display, window);
    if (options.popup) {
        // Without the pointer a click elsewhere would never reach the
        // pop-up, and it would stay open: it closes at once instead.
        if (!grabInput(display, window)) {
            panel.closeRequested();
        }
    } else if (viewable) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }

    PixelSurface surface(extent.x, extent.y);
    ClickCounter clicks(readDoubleClickTime(display));
    const X11TextInput textInput(display, window);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    bool exposed = true;
    while (!panel.finished()) {
        // Run beside an editor that is closing: close as if cancelled.
        if (quorval::dialogCloseRequested()) {
            panel.closeRequested();
            if (panel.finished()) {
                break;
            }
        }
        while (XPending(display) > 0 && !panel.finished()) {
            XEvent event;
            XNextEvent(display, &event);
            if (XFilterEvent(&event, None)) {
                continue;
            }
            if (event.xany.window == window) {
                takeClipboard(display, window, event, panel);
                deliver(event, panel, clicks, deleteWindow, exposed, textInput.context());
            }
        }
        if (panel.finished()) {
            break;
        }
        if (panel.needsRedraw()) {
            panel.draw(surface);
            panel.redrawn();
            exposed = true;
        }
        if (exposed) {
            putPixels(display, window, gc, visual, depth, surface, surface.bounds());
            exposed = false;
        }
        if (options.idle) {
            options.idle();
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, kPollMilliseconds);
    }
    if (options.popup) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XSync(display, False);
    return true;
}

}  // namespace VSTGUI
