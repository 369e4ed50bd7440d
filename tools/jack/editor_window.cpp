#include "tools/jack/editor_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <stdexcept>

struct EditorWindow::Display {
    ::Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
};

namespace {
// The window cannot be resized by hand: its size is the editor's.
void fixSize(::Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}
}  // namespace

EditorWindow::EditorWindow(PluginInstance& plugin, const std::string& title)
    : plugin(plugin), x(std::make_unique<Display>()) {
    x->display = XOpenDisplay(nullptr);
    if (x->display == nullptr) {
        throw std::runtime_error("cannot open the X display (is DISPLAY set? --nogui runs without a window)");
    }
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect != nullptr && rect->right > rect->left ? rect->right - rect->left : 400;
    const int height = rect != nullptr && rect->bottom > rect->top ? rect->bottom - rect->top : 309;
    x->window = XCreateSimpleWindow(x->display, DefaultRootWindow(x->display), 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), 0, 0, 0);
    x->deleteWindow = XInternAtom(x->display, "WM_DELETE_WINDOW", False);
    x->netWmName = XInternAtom(x->display, "_NET_WM_NAME", False);
    x->utf8String = XInternAtom(x->display, "UTF8_STRING", False);
    XSetWMProtocols(x->display, x->window, &x->deleteWindow, 1);
    XClassHint classHint{const_cast<char*>("quorval-jack"), const_cast<char*>("Quorval-jack")};
    XSetClassHint(x->display, x->window, &classHint);
    fixSize(x->display, x->window, width, height);
    XSelectInput(x->display, x->window, StructureNotifyMask);
    setTitle(title);
    XMapWindow(x->display, x->window);
    XSync(x->display, False);
    plugin.setHostCallExtension(this);
    if (plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(x->window)) == 0) {
        plugin.setHostCallExtension(nullptr);
        XDestroyWindow(x->display, x->window);
        XCloseDisplay(x->display);
        throw std::runtime_error("the editor did not open");
    }
    open = true;
}

EditorWindow::~EditorWindow() {
    if (open) {
        plugin.dispatch(effEditClose);
    }
    plugin.setHostCallExtension(nullptr);
    XDestroyWindow(x->display, x->window);
    XCloseDisplay(x->display);
}

void EditorWindow::setTitle(const std::string& title) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.c_str());
    const int length = static_cast<int>(title.size());
    XChangeProperty(x->display, x->window, x->netWmName, x->utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(x->display, x->window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    XFlush(x->display);
}

bool EditorWindow::idle() {
    while (XPending(x->display) > 0) {
        XEvent event;
        XNextEvent(x->display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == x->deleteWindow) {
            closeRequested = true;
        }
    }
    plugin.dispatch(effEditIdle);
    return !closeRequested;
}

std::optional<VstIntPtr> EditorWindow::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    if (opcode == audioMasterSizeWindow && index > 0 && value > 0) {
        fixSize(x->display, x->window, index, static_cast<int>(value));
        XResizeWindow(x->display, x->window, static_cast<unsigned>(index), static_cast<unsigned>(value));
        XFlush(x->display);
        return 1;
    }
    if (opcode == audioMasterCanDo && ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0) {
        return 1;
    }
    return std::nullopt;
}
