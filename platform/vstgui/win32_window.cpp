#include "platform/vstgui/win32_window.h"

#include <algorithm>
#include <vector>

#include <windows.h>
#include <windowsx.h>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cframe.h"
#include "platform/os/module_handle.h"
#include "platform/os/wide_text.h"
#include "platform/vstgui/popup_list.h"

namespace VSTGUI {

namespace {

constexpr const wchar_t* kWindowClass = L"QuorvalEditorWindow";
constexpr UINT_PTR kPopupIdleTimer = 0x5150;  // runs the idle while the system's pop-up menu is open
constexpr UINT kPopupIdleInterval = 20;       // ms

// Reads the keys as they are at this moment, not as of the last message, so a polling mouse loop
// notices a modifier pressed during a drag. The 0x8000 bit means held down.
long modifierFlags() {
    long flags = 0;
    flags |= (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? kShift : 0;
    flags |= (GetAsyncKeyState(VK_CONTROL) & 0x8000) ? kControl : 0;
    flags |= (GetAsyncKeyState(VK_MENU) & 0x8000) ? kAlt : 0;
    flags |= ((GetAsyncKeyState(VK_LWIN) | GetAsyncKeyState(VK_RWIN)) & 0x8000) ? kApple : 0;
    return flags;
}

// Key messages use GetKeyState instead, which answers for the time of the message being handled,
// so a modifier let go just afterwards still counts.
unsigned char keyModifiers() {
    unsigned char modifier = 0;
    modifier |= (GetKeyState(VK_SHIFT) & 0x8000) ? kKeyModifierShift : 0;
    modifier |= (GetKeyState(VK_MENU) & 0x8000) ? kKeyModifierAlternate : 0;
    modifier |= (GetKeyState(VK_CONTROL) & 0x8000) ? kKeyModifierControl : 0;
    return modifier;
}

// The logical button of a press or release message, 0 for any other.
long buttonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: return kLButton;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return kMButton;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: return kRButton;
        default: return 0;
    }
}

// Returns 0 for keys without a code here; handleMessage then leaves the message to the default
// procedure.
unsigned char virtualKeyOf(WPARAM key) {
    switch (key) {
        case VK_BACK: return kVKeyBack;
        case VK_TAB: return kVKeyTab;
        case VK_RETURN: return kVKeyReturn;
        case VK_ESCAPE: return kVKeyEscape;
        case VK_END: return kVKeyEnd;
        case VK_HOME: return kVKeyHome;
        case VK_LEFT: return kVKeyLeft;
        case VK_UP: return kVKeyUp;
        case VK_RIGHT: return kVKeyRight;
        case VK_DOWN: return kVKeyDown;
        case VK_DELETE: return kVKeyDelete;
        default: return 0;
    }
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner != nullptr && owner->handle() == window) {
        return static_cast<LRESULT>(owner->handleMessage(message, wParam, lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(quorvalModuleHandle()); }

bool registerClassOnce() {
    WNDCLASSW existing{};
    if (GetClassInfoW(moduleInstance(), kWindowClass, &existing)) {
        return true;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = moduleInstance();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0;
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::create(void* parent, CFrame& frame) {
    HWND parentWindow = static_cast<HWND>(parent);
    if (parentWindow == nullptr || !IsWindow(parentWindow) || !registerClassOnce()) {
        return nullptr;
    }
    std::unique_ptr<Win32Window> shell(new Win32Window(frame));
    const CRect size = frame.getWindowSize();
    // The handle is stored before CreateWindow returns: messages come early.
    HWND window = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, size.width(), size.height(),
                                  parentWindow, nullptr, moduleInstance(), shell.get());
    if (window == nullptr) {
        return nullptr;
    }
    shell->window = window;
    return shell;
}

// Only the size changes; the flags keep the position, the stacking order and the activation as
// they are.
void Win32Window::resize(CCoord width, CCoord height) {
    if (window != nullptr) {
        SetWindowPos(static_cast<HWND>(window), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Win32Window::~Win32Window() {
    if (window != nullptr) {
        HWND own = static_cast<HWND>(window);
        SetWindowLongPtrW(own, GWLP_USERDATA, 0);
        DestroyWindow(own);
    }
}

// The area is cut to the back buffer, so the row copies below stay inside it; an empty remainder
// draws nothing.
void Win32Window::present(const PixelSurface& backBuffer, const CRect& requested) {
    CRect area = requested;
    area.bound(backBuffer.bounds());
    if (area.isEmpty() || window == nullptr) {
        return;
    }
    HDC dc = GetDC(static_cast<HWND>(window));
    if (dc == nullptr) {
        return;
    }
    // The area's rows as a top-down DIB of their own, blitted whole: no
    // scan-line arithmetic of bottom-up versus top-down bitmaps.
    const int width = area.width();
    const int height = area.height();
    std::vector<Pixel> rows(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const Pixel* source = backBuffer.row(area.top + y) + area.left;
        std::copy(source, source + width, rows.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The copy holds just the area, so reading starts at its corner 0, 0 while the window position
    // is the area's own.
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(static_cast<HWND>(window), dc);
}

long long Win32Window::handleMessage(unsigned message, unsigned long long wParam, long long lParam) {
    HWND own = static_cast<HWND>(window);
    const CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(own, &paint);
            EndPaint(own, &paint);
            present(frame.getSurface(), frame.getSurface().bounds());
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            SetFocus(own);
            // The message names the logical button already: no swapping here.
            const long button = buttonOf(message);
            trackPointer(where);
            // Before the click is handled: its mouse loop polls this state.
            pressed(button);
            ++clickDepth;
            frame.onMouseDown(where, button | modifierFlags());
            --clickDepth;
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            trackPointer(where);
            released(buttonOf(message));
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the pointer: its release will not come here,
            // so whatever was held counts as released and a drag ends.
            if (reinterpret_cast<HWND>(lParam) != own) {
                releaseAll();
            }
            return 0;
        case WM_CANCELMODE:
            releaseAll();
            if (GetCapture() == own) {
                ReleaseCapture();
            }
            return 0;
        case WM_MOUSEMOVE:
            if (!trackingLeave) {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, own, 0};
                trackingLeave = TrackMouseEvent(&track) != 0;
            }
            trackPointer(where);
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave = false;
            frame.onMouseExited();
            return 0;
        case WM_MOUSEWHEEL: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(own, &screen);
            const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            frame.onWheel(CPoint(screen.x, screen.y), notches, modifierFlags());
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: {
            VstKeyCode key{0, virtualKeyOf(static_cast<WPARAM>(wParam)), keyModifiers()};
            if (key.virt != 0) {
                if (message == WM_KEYDOWN) {
                    frame.onKeyDown(key);
                } else {
                    frame.onKeyUp(key);
                }
                return 0;
            }
            break;
        }
        case WM_TIMER:
            if (wParam == kPopupIdleTimer) {
                frame.doIdleStuff();
                return 0;
            }
            break;
        case WM_CHAR: {
            // The window is a Unicode window: WM_CHAR brings UTF-16 units,
            // a character beyond the Basic Multilingual Plane as two.
            const auto unit = static_cast<char32_t>(wParam & 0xFFFF);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                pendingHighSurrogate = unit;
                return 0;
            }
            char32_t character = unit;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (pendingHighSurrogate == 0) {
                    return 0;
                }
                character = 0x10000 + ((pendingHighSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            }
            pendingHighSurrogate = 0;
            if (character >= 32) {
                VstKeyCode key{static_cast<VstInt32>(character), 0, keyModifiers()};
                frame.onKeyDown(key);
                return 0;
            }
            break;
        }
        default: break;
    }
    return DefWindowProcW(own, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void Win32Window::pumpEvents(CFrame&) {
    MSG message;
    while (window != nullptr && PeekMessageW(&message, static_cast<HWND>(window), WM_PAINT, WM_PAINT, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

// The position is stored before the frame hears of it, so a poll from inside onMouseMoved already
// sees the new one.
void Win32Window::trackPointer(const CPoint& where) {
    trackedPointer = where;
    frame.onMouseMoved(where);
}

// The capture keeps moves and the release coming when a drag leaves the window.
void Win32Window::pressed(long button) {
    trackedButtons |= button;
    HWND own = static_cast<HWND>(window);
    if (own != nullptr && GetCapture() != own) {
        SetCapture(own);
    }
}

// The capture is held until the last button is up: with left and right down, letting go of one
// keeps the drag's messages coming.
void Win32Window::released(long button) {
    trackedButtons &= ~button;
    HWND own = static_cast<HWND>(window);
    if (trackedButtons == 0 && own != nullptr && GetCapture() == own) {
        ReleaseCapture();
    }
}

// Only forgets the buttons; callers that may still hold the capture give it up themselves.
void Win32Window::releaseAll() { trackedButtons = 0; }

void Win32Window::drainMouseMessages(bool buttonsToo) {
    // Outside a click the host's loop dispatches the messages, and the state
    // is what the last of them said; taking them here could start a click
    // from inside whatever asked.
    if (window == nullptr || clickDepth == 0) {
        return;
    }
    HWND own = static_cast<HWND>(window);
    bool moved = false;
    MSG message;
    while (PeekMessageW(&message, own, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
        const UINT kind = message.message;
        if (buttonOf(kind) != 0) {
            // A loop reads the buttons and then uses the position it read
            // before; so the pointer first goes where the button changes,
            // and the change itself waits for a later poll. Otherwise the
            // last movement before a release would be lost.
            const CPoint at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            if (at != trackedPointer) {
                trackPointer(at);
                moved = true;
            }
            if (!buttonsToo || moved) {
                return;
            }
        }
        // Same kind as peeked: a message of another queue may have come first.
        if (!PeekMessageW(&message, own, kind, kind, PM_REMOVE)) {
            return;
        }
        handleMessage(message.message, message.wParam, message.lParam);
        if (buttonOf(message.message) != 0) {
            return;  // one button change per poll
        }
        moved = moved || message.message == WM_MOUSEMOVE;
    }
}

// Held buttons come from the messages and modifiers from the keyboard's present state, joined in
// one set of flags.
long Win32Window::getMouseButtons(CFrame&) {
    drainMouseMessages(true);
    return trackedButtons | modifierFlags();
}

CPoint Win32Window::getMouseLocation(CFrame&) {
    drainMouseMessages(false);
    return trackedPointer;
}

// Wraps to 0 after about 49.7 days; unsigned differences between two readings remain right across
// one wrap.
unsigned long Win32Window::getTicks() const { return GetTickCount(); }

void Win32Window::sleep(int milliseconds) {
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}

std::optional<long> Win32Window::runPopupMenu(CFrame&, const PopupList& list, const CRect& anchor) {
    HWND own = static_cast<HWND>(window);
    HMENU menu = own != nullptr ? CreatePopupMenu() : nullptr;
    if (menu == nullptr) {
        return std::nullopt;
    }
    const long rows = std::max(1L, list.rowsPerColumn());
    for (long i = 0; i < list.count(); ++i) {
        UINT flags = list.selectable(i) ? MF_STRING : MF_SEPARATOR;
        if (i > 0 && i % rows == 0) {
            flags |= MF_MENUBARBREAK;  // a new column
        }
        if (i == list.checkedEntry()) {
            flags |= MF_CHECKED;
        }
        // Command ids from 1: 0 is what TrackPopupMenu answers for a cancel.
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(i + 1), quorval::widen(list.text(i)).c_str());
    }
    POINT at{anchor.left, anchor.bottom};
    ClientToScreen(own, &at);
    // The menu takes the pointer: the press that opened it is over.
    releaseAll();
    if (GetCapture() == own) {
        ReleaseCapture();
    }
    SetTimer(own, kPopupIdleTimer, kPopupIdleInterval, nullptr);
    const BOOL command =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
                       0, own, nullptr);
    KillTimer(own, kPopupIdleTimer);
    DestroyMenu(menu);
    return command > 0 ? static_cast<long>(command) - 1 : -1L;
}

long Win32Window::getDoubleClickTime() const { return systemDoubleClickTime(); }

}  // namespace VSTGUI
