#include "platform/vstgui/host_backdrop.h"

#include "platform/vstgui/headless_host.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace VSTGUI {

namespace {

// A bad host window must give no backdrop, not Xlib's default handler that
// ends the process.
bool requestFailed = false;
int noteError(Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

class X11Backdrop final : public HostBackdrop {
public:
    X11Backdrop(Display* display, Window host, unsigned long pixel, int width, int height)
        : display(display), host(host), pixel(pixel), hostWidth(width), hostHeight(height) {}
    // Closing the connection takes the backdrop's window and the event
    // selection with it.
    ~X11Backdrop() override { XCloseDisplay(display); }
    X11Backdrop(const X11Backdrop&) = delete;
    X11Backdrop& operator=(const X11Backdrop&) = delete;

    void follow(CCoord editorWidth, CCoord editorHeight) override {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == host) {
                hostWidth = event.xconfigure.width;
                hostHeight = event.xconfigure.height;
            }
        }
        const bool larger = hostWidth > editorWidth || hostHeight > editorHeight;
        if (larger && backdrop == 0) {
            // The server paints it with its background: nothing to draw here.
            backdrop = XCreateSimpleWindow(display, host, 0, 0, static_cast<unsigned>(hostWidth),
                                           static_cast<unsigned>(hostHeight), 0, pixel, pixel);
            XLowerWindow(display, backdrop);  // under the editor's window
            XMapWindow(display, backdrop);
        } else if (larger && (shownWidth != hostWidth || shownHeight != hostHeight)) {
            XResizeWindow(display, backdrop, static_cast<unsigned>(hostWidth), static_cast<unsigned>(hostHeight));
        } else if (!larger && backdrop != 0) {
            XDestroyWindow(display, backdrop);
            backdrop = 0;
        } else {
            return;
        }
        shownWidth = hostWidth;
        shownHeight = hostHeight;
        // A request that fails must not end the process through Xlib's
        // default error handler.
        auto previousHandler = XSetErrorHandler(noteError);
        XSync(display, False);
        XSetErrorHandler(previousHandler);
    }

private:
    Display* display;
    Window host;
    unsigned long pixel;
    int hostWidth, hostHeight;
    Window backdrop = 0;
    int shownWidth = 0, shownHeight = 0;
};

}  // namespace

std::unique_ptr<HostBackdrop> HostBackdrop::create(void* systemWindow, const CColor& colour) {
    if (systemWindow == nullptr || HeadlessHost::fromWindow(systemWindow) != nullptr) {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    const auto host = static_cast<Window>(reinterpret_cast<std::uintptr_t>(systemWindow));
    XSync(display, False);
    requestFailed = false;
    auto previousHandler = XSetErrorHandler(noteError);
    XWindowAttributes attributes{};
    XColor shade{};
    const bool known = XGetWindowAttributes(display, host, &attributes) != 0;
    if (known) {
        shade.red = static_cast<unsigned short>(colour.red * 257);
        shade.green = static_cast<unsigned short>(colour.green * 257);
        shade.blue = static_cast<unsigned short>(colour.blue * 257);
        if (XAllocColor(display, attributes.colormap, &shade) == 0) {
            shade.pixel = BlackPixel(display, DefaultScreen(display));
        }
        XSelectInput(display, host, StructureNotifyMask);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (!known || requestFailed) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Backdrop>(display, host, shade.pixel, attributes.width, attributes.height);
}

}  // namespace VSTGUI
