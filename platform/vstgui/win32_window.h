// The Win32 shell: a child window of the host's window. Its messages come
// through the host's message loop; modal loops only let pending paint
// messages through. The mouse state is the one the window's mouse messages
// tell (they name the logical buttons already): a press captures the
// pointer, so the release and every move reach this window even outside
// it; while a control's mouse loop runs, each poll of the buttons or the
// pointer takes the window's pending mouse messages into that state first.
#pragma once

#include <memory>

#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

class Win32Window : public PlatformWindow {
public:
    // Null when `parent` is no usable window.
    static std::unique_ptr<Win32Window> create(void* parent, CFrame& frame);
    ~Win32Window() override;

    bool hasScreen() const override { return true; }
    void present(const PixelSurface& backBuffer, const CRect& area) override;
    void pumpEvents(CFrame& frame) override;
    long getMouseButtons(CFrame& frame) override;
    CPoint getMouseLocation(CFrame& frame) override;
    unsigned long getTicks() const override;
    void sleep(int milliseconds) override;
    long getDoubleClickTime() const override;
    // The system's pop-up menu (TrackPopupMenu) with column breaks and a
    // check mark; a timer runs the frame's idle while it is open.
    std::optional<long> runPopupMenu(CFrame& frame, const PopupList& list, const CRect& anchor) override;
    void resize(CCoord width, CCoord height) override;

    // The window procedure's way back to the object.
    long long handleMessage(unsigned message, unsigned long long wParam, long long lParam);
    void* handle() const { return window; }

private:
    explicit Win32Window(CFrame& frame) : frame(frame) {}

    void trackPointer(const CPoint& where);
    void pressed(long button);
    void released(long button);
    void releaseAll();
    // Takes the pending mouse messages into the tracked state, in order.
    // `buttonsToo` false stops before any button message; true takes at
    // most one, and none after the pointer has moved in this call.
    void drainMouseMessages(bool buttonsToo);

    CFrame& frame;
    void* window = nullptr;
    char32_t pendingHighSurrogate = 0;  // the first half of a character typed beyond the BMP
    bool trackingLeave = false;
    long trackedButtons = 0;  // kLButton, kMButton, kRButton
    CPoint trackedPointer;    // client coordinates
    int clickDepth = 0;       // > 0 while a click is being handled (its modal loop)
};

}  // namespace VSTGUI
