// Picks the shell for the window a host passes on Windows: a HeadlessHost's,
// or an HWND.
#include <windows.h>

#include "cframe.h"
#include "headless_host.h"
#include "headless_window.h"
#include "platform_window.h"
#include "win32_window.h"

namespace VSTGUI {

std::unique_ptr<PlatformWindow> createPlatformWindow(void* systemWindow, CFrame& frame) {
    if (HeadlessHost::fromWindow(systemWindow) != nullptr) {
        return std::make_unique<HeadlessWindow>(systemWindow, frame);
    }
    if (auto window = Win32Window::create(systemWindow, frame)) {
        return window;
    }
    return std::make_unique<DetachedWindow>();
}

long systemDoubleClickTime() {
    const long time = static_cast<long>(GetDoubleClickTime());
    return time < 250 ? 250 : time;
}

} // namespace VSTGUI
