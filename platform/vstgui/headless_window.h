// The window shell of a HeadlessHost: no screen; input, clock and the
// double-click time come from the host (see headless_host.h).
#pragma once

#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

class HeadlessHost;

class HeadlessWindow : public PlatformWindow {
public:
    HeadlessWindow(void* hostHandle, CFrame& frame);
    ~HeadlessWindow() override;

    bool hasScreen() const override { return false; }
    void present(const PixelSurface&, const CRect&) override {}
    void pumpEvents(CFrame&) override {}
    long getMouseButtons(CFrame& frame) override;
    CPoint getMouseLocation(CFrame& frame) override;
    unsigned long getTicks() const override;
    void sleep(int milliseconds) override;
    long getDoubleClickTime() const override;
    bool inputExhausted() const override;
    bool takeScriptedMenuChoice(long& index) override;

private:
    // Null once the host is gone; everything then answers "nothing happens".
    HeadlessHost* host() const;

    void* handle;
    CFrame* frame;
};

// A shell without screen and without input, for frames with no usable window.
class DetachedWindow : public PlatformWindow {
public:
    bool hasScreen() const override { return false; }
    void present(const PixelSurface&, const CRect&) override {}
    void pumpEvents(CFrame&) override {}
    long getMouseButtons(CFrame&) override { return 0; }
    CPoint getMouseLocation(CFrame& frame) override;
    unsigned long getTicks() const override { return steadyTicks(); }
    void sleep(int milliseconds) override;
    long getDoubleClickTime() const override { return systemDoubleClickTime(); }
    bool inputExhausted() const override { return true; }
};

}  // namespace VSTGUI
