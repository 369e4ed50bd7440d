// The Win32 shell: a window made by the test plays the host's; the frame's
// child window takes clicks and wheel messages to the views, and shows
// exactly the pixels of the headless rendering.
#include <gtest/gtest.h>

#include <functional>

#include <windows.h>

#include "tests/platform/vstgui/gui_test_support.h"
#include "platform/vstgui/platform_window.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// Each test that calls this registers the class again; a repeat registration fails, its result is
// ignored, and CreateWindowExA finds the class by name. A borderless pop-up has a client area as
// large as the window, 400 by 309. The result is null when no window can be made, which SetUp
// turns into a skip.
HWND makeHostWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvalTestHost";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "QuorvalTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 309, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Both the window's frame and the headless one are filled here, so that their pixels can be
// compared. Neither channel of the gradient wraps: x ends at 199 and 2 * y at 198.
ProbeView* populate(CFrame& frame) {
    PixelSurface gradient(200, 100);
    for (CCoord y = 0; y < 100; ++y) {
        for (CCoord x = 0; x < 200; ++x) {
            gradient.setPixel(
                x, y, packPixel(CColor{static_cast<unsigned char>(x), static_cast<unsigned char>(2 * y), 90, 255}));
        }
    }
    CBitmap* panel = new CBitmap(gradient);
    frame.setBackground(panel);
    // Drops the reference that came with new, so it has to follow setBackground, which leaves the
    // frame holding the bitmap.
    panel->forget();
    auto* probe = new ProbeView(CRect(20, 20, 60, 50), CColor{10, 200, 30, 255});
    frame.addView(probe);
    auto* label = new CTextEdit(CRect(80, 60, 190, 80), nullptr, 1, "v. 1.1.2");
    label->setFontColor(CColor{200, 200, 200, 255});
    frame.addView(label);
    return probe;
}

// Drags the way the knobs do: reads the buttons, then uses the position
// read at the poll before, until the left button is up.
class DragProbe : public CView {
public:
    explicit DragProbe(const CRect& rect) : CView(rect) {}
    void draw(CDrawContext*) override { setDirty(false); }
    void mouse(CDrawContext* context, CPoint& /*where*/, long /*buttons*/) override {
        CPoint pointer;
        context->getMouseLocation(pointer);
        long buttons = 0;
        // Each round records the point read at the end of the round before, so the last point in
        // `used` was read before the buttons came back as released. The limit of 200 rounds ends a
        // drag whose release is not seen, and a full `used` tells the test so.
        do {
            heldCapture.push_back(GetCapture());
            buttons = context->getMouseButtons();
            used.push_back(pointer);
            // Runs once, after the first round has read its buttons, so its effect shows in the
            // second round at the earliest.
            if (used.size() == 1 && atFirstPoll) {
                atFirstPoll();
            }
            context->getMouseLocation(pointer);
        } while ((buttons & kLButton) != 0 && used.size() < 200);
        lastButtons = buttons;
    }
    std::vector<CPoint> used;
    std::vector<HWND> heldCapture;
    // All bits of -1 are set, so a drag that did not run cannot pass for one that ended with the
    // buttons up.
    long lastButtons = -1;
    std::function<void()> atFirstPoll;
};

struct Win32Shell : ::testing::Test {
    void SetUp() override {
        host = makeHostWindow();
        if (host == nullptr) {
            // Only Wine without a display has no desktop; Windows always has one.
            GTEST_SKIP() << "no desktop to make windows on";
        }
    }
    // Runs after a skipped SetUp too, hence the null check. The frames are locals of the test
    // bodies, so they are gone before their host window is destroyed.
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

    // SendMessageA calls the window procedure directly and returns when it is done, so the results
    // can be checked at once without a message loop.
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClick, CPoint(30, 40));
    EXPECT_EQ(probe->lastButtons & kMouseButtonMask, kLButton);

    SendMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    EXPECT_EQ(frame.getMouseOverView(), probe);
    POINT screen{40, 30};
    // Wheel messages carry screen coordinates, while button and move messages carry client ones.
    ClientToScreen(child, &screen);
    // The notch travels as a signed value in the high word: -120 becomes 65416 as a WORD and is
    // read back as -120, one notch towards the user.
    SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_FLOAT_EQ(probe->wheel, -1.0f);
}

TEST_F(Win32Shell, TypedCharactersOfAnyScriptReachTheTextFieldAsUtf8) {
    CFrame frame(CRect(0, 0, 200, 100), host, nullptr);
    ASSERT_TRUE(frame.hasScreen());
    auto* field = new CTextEdit(CRect(80, 60, 190, 80), nullptr, 1, "");
    frame.addView(field);
    frame.idle();
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(IsWindowUnicode(child));
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 70));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(100, 70));
    ASSERT_TRUE(field->isEditing());
    // "Ж", "ω", "音", then an emoji as its surrogate pair, and a lone low
    // surrogate, which is no character.
    for (const WPARAM unit : {0x0416, 0x03C9, 0x97F3, 0xD83C, 0xDFB8, 0xDC00}) {
        SendMessageW(child, WM_CHAR, unit, 0);
    }
    EXPECT_EQ(field->getEditText(), "\xD0\x96\xCF\x89\xE9\x9F\xB3\xF0\x9F\x8E\xB8");
}

TEST_F(Win32Shell, PostedMouseMessagesDriveADragToTheReleasePoint) {
    CFrame frame(CRect(0, 0, 200, 100), host, nullptr);
    auto* probe = new DragProbe(CRect(0, 0, 200, 100));
    frame.addView(probe);
    frame.idle();
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);

    // Queued before the press is handled: only the drag's own polls take them.
    PostMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    PostMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 25));
    // The point differs from the last move's (50, 25), so (55, 20) can only come from this
    // message.
    PostMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(55, 20));  // released a little further on
    // Sent, not posted, so it overtakes the three queued messages and returns only after the drag
    // loop has ended.
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));

    ASSERT_LT(probe->used.size(), 200u) << "the release ended no drag";
    EXPECT_EQ(probe->lastButtons & kMouseButtonMask, 0);
    // The poll that sees the release already uses the point of the release.
    EXPECT_EQ(probe->used.back(), CPoint(55, 20));
    EXPECT_EQ(probe->heldCapture.front(), child);
    EXPECT_NE(GetCapture(), child);
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, child, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
}

TEST_F(Win32Shell, LosingTheCaptureEndsADrag) {
    CFrame frame(CRect(0, 0, 200, 100), host, nullptr);
    auto* probe = new DragProbe(CRect(0, 0, 200, 100));
    frame.addView(probe);
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    // No release will ever come; another window takes the pointer instead.
    probe->atFirstPoll = [this] { SetCapture(host); };
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    // The host still holds the capture taken in the first poll; it must not last into the next
    // test.
    ReleaseCapture();

    EXPECT_EQ(probe->used.size(), 2u);
    EXPECT_EQ(probe->lastButtons & kMouseButtonMask, 0);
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
    // A negative height stores the top row first, which lets y * 200 + x address a pixel as in the
    // surface.
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(shot, nullptr);
    HGDIOBJ old = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, 200, 100, windowDc, 0, 0, SRCCOPY);
    // GDI may batch the copy; it has to be finished before the bits are read directly.
    GdiFlush();
    int differing = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (CCoord y = 0; y < 100; ++y) {
        for (CCoord x = 0; x < 200; ++x) {
            // The top byte of a 32-bit BI_RGB pixel carries no colour, so only the lower 24 bits
            // are compared.
            differing += (pixels[y * 200 + x] & 0xFFFFFFu) == (expected.pixel(x, y) & 0xFFFFFFu) ? 0 : 1;
        }
    }
    // A bitmap must not be deleted while it is selected into a device context.
    SelectObject(memory, old);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(child, windowDc);
    EXPECT_EQ(differing, 0);
}

// At 200 % the child window is twice the panel's size, a click in window
// pixels reaches the view at its panel pixel, and a new size resizes the window.
TEST_F(Win32Shell, ScaledFrameSizesItsWindowAndMapsClicksToPanelPixels) {
    CFrame frame(CRect(0, 0, 200, 100), host, nullptr, ScaleFactor(200));
    ASSERT_TRUE(frame.hasScreen());
    ProbeView* probe = populate(frame);
    frame.idle();
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(400, client.right);
    EXPECT_EQ(200, client.bottom);

    // Odd coordinates show the rounding: 61 / 2 and 81 / 2 are 30.5 and 40.5, and the view gets
    // (30, 40).
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(61, 81));
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClick, CPoint(30, 40));
    SendMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(61, 81));

    frame.setScale(ScaleFactor(150));
    GetClientRect(child, &client);
    EXPECT_EQ(300, client.right);
    EXPECT_EQ(150, client.bottom);
    // The surface is kept in window pixels: 200 panel pixels at 150 % make 300.
    EXPECT_EQ(300, frame.getSurface().width());
    EXPECT_GT(desktopScaleFactor(host), 0.0) << "the window's DPI, or the screen's";
}

TEST(Win32ShellParent, NoWindowGivesAFrameWithoutScreen) {
    CFrame frame(CRect(0, 0, 20, 20), reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x12345)), nullptr);
    EXPECT_FALSE(frame.hasScreen());
    // The double-click time must be usable even when the frame has no window.
    EXPECT_GE(frame.getDoubleClickTime(), 250);
}

}  // namespace
