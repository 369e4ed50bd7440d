// Picks the shell for the window a host passes on Linux: a HeadlessHost's,
// or an X11 Window id.
#include <cstdint>

#include "platform/vstgui/builtin_dialogs.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "platform/vstgui/headless_window.h"
#include "platform/vstgui/platform_window.h"
#include "platform/vstgui/x11_window.h"

namespace VSTGUI {

std::unique_ptr<PlatformWindow> createPlatformWindow(void* systemWindow, CFrame& frame) {
    registerBuiltInDialogs();
    if (HeadlessHost::fromWindow(systemWindow) != nullptr) {
        return std::make_unique<HeadlessWindow>(systemWindow, frame);
    }
    if (systemWindow != nullptr) {
        const auto id = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(systemWindow));
        if (auto window = X11Window::create(id, frame.getWindowSize())) {
            return window;
        }
    }
    return std::make_unique<DetachedWindow>();
}

double desktopScaleFactor(void* systemWindow) {
    if (HeadlessHost* host = HeadlessHost::fromWindow(systemWindow)) {
        return host->getDesktopScaleFactor();
    }
    return X11Window::desktopScaleFactor();
}

long systemDoubleClickTime() {
    return 400;  // X11 has no system setting; an open window reads the X resources
}

}  // namespace VSTGUI
