// Picks the shell for the window a host passes on Windows: a HeadlessHost's,
// or an HWND.
#include <windows.h>

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "platform/vstgui/headless_window.h"
#include "platform/vstgui/platform_window.h"
#include "platform/vstgui/win32_window.h"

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

double desktopScaleFactor(void* systemWindow) {
    if (HeadlessHost* host = HeadlessHost::fromWindow(systemWindow)) {
        return host->getDesktopScaleFactor();
    }
    // GetDpiForWindow exists from Windows 10 1607 on; older systems (and
    // Wine versions) answer with the screen's DPI.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    UINT dpi = 0;
    if (HMODULE user = GetModuleHandleA("user32.dll")) {
        if (auto query =
                reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))) {
            dpi = query(static_cast<HWND>(systemWindow));
        }
    }
    if (dpi == 0) {
        if (HDC screen = GetDC(nullptr)) {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
    }
    return dpi > 0 ? dpi / 96.0 : 0.0;
}

long systemDoubleClickTime() {
    const long time = static_cast<long>(GetDoubleClickTime());
    return time < 250 ? 250 : time;
}

}  // namespace VSTGUI
