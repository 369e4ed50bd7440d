// The Win32 shell: a window made by the test plays the host's; the frame's
// child window takes clicks and wheel messages to the views, and shows
// exactly the pixels of the headless rendering.
#include <gtest/gtest.h>

#include <windows.h>

#include "gui_test_support.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

HWND makeHostWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvalTestHost";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "QuorvalTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 309, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

ProbeView* populate(CFrame& frame) {
    PixelSurface gradient(200, 100);
    for (CCoord y = 0; y < 100; ++y) {
        for (CCoord x = 0; x < 200; ++x) {
            gradient.setPixel(x, y, packPixel(CColor{static_cast<unsigned char>(x), static_cast<unsigned char>(2 * y), 90, 255}));
        }
    }
    CBitmap* panel = new CBitmap(gradient);
    frame.setBackground(panel);
    panel->forget();
    auto* probe = new ProbeView(CRect(20, 20, 60, 50), CColor{10, 200, 30, 255});
    frame.addView(probe);
    auto* label = new CTextEdit(CRect(80, 60, 190, 80), nullptr, 1, "v. 1.1.2");
    label->setFontColor(CColor{200, 200, 200, 255});
    frame.addView(label);
    return probe;
}

struct Win32Shell : ::testing::Test {
    void SetUp() override {
        host = makeHostWindow();
        if (host == nullptr) {
            // Only Wine without a display has no desktop; Windows always has one.
            GTEST_SKIP() << "no desktop to make windows on";
        }
    }
    void TearDown() override {
        if (host != nullptr) {
            DestroyWindow(host);
        }
    }
    HWND host = nullptr;
};

TEST_F(Win32Shell, MessagesOfTheChildWindowReachTheViews) {
    CFrame frame(CRect(0, 0, 200, 100), host, nullptr);
    ASSERT_TRUE(frame.hasScreen());
    ProbeView* probe = populate(frame);
    frame.idle();
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);

    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClick, CPoint(30, 40));
    EXPECT_EQ(probe->lastButtons & kMouseButtonMask, kLButton);

    SendMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    EXPECT_EQ(frame.getMouseOverView(), probe);
    POINT screen{40, 30};
    ClientToScreen(child, &screen);
    SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_FLOAT_EQ(probe->wheel, -1.0f);
}

TEST_F(Win32Shell, WindowShowsThePixelsOfTheHeadlessRendering) {
    HeadlessHost headless;
    CFrame reference(CRect(0, 0, 200, 100), headless.window(), nullptr);
    populate(reference);
    const PixelSurface& expected = headless.snapshot();

    CFrame frame(CRect(0, 0, 200, 100), host, nullptr);
    populate(frame);
    frame.idle();
    EXPECT_EQ(frame.getSurface(), expected);
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);

    HDC windowDc = GetDC(child);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 200;
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(shot, nullptr);
    HGDIOBJ old = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, 200, 100, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    int differing = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (CCoord y = 0; y < 100; ++y) {
        for (CCoord x = 0; x < 200; ++x) {
            differing += (pixels[y * 200 + x] & 0xFFFFFFu) == (expected.pixel(x, y) & 0xFFFFFFu) ? 0 : 1;
        }
    }
    SelectObject(memory, old);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(child, windowDc);
    EXPECT_EQ(differing, 0);
}

TEST(Win32ShellParent, NoWindowGivesAFrameWithoutScreen) {
    CFrame frame(CRect(0, 0, 20, 20), reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x12345)), nullptr);
    EXPECT_FALSE(frame.hasScreen());
    EXPECT_GE(frame.getDoubleClickTime(), 250);
}

} // namespace
