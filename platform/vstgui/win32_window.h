// The Win32 shell: a child window of the host's window. Its messages come
// through the host's message loop; modal loops only let pending paint
// messages through. The mouse state is read from the physical buttons and
// mapped with the system's left-handed setting.
#pragma once

#include <memory>

#include "platform_window.h"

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

    // The window procedure's way back to the object.
    long long handleMessage(unsigned message, unsigned long long wParam, long long lParam);
    void* handle() const { return window; }

private:
    explicit Win32Window(CFrame& frame) : frame(frame) {}

    CFrame& frame;
    void* window = nullptr;
    bool trackingLeave = false;
};

} // namespace VSTGUI
