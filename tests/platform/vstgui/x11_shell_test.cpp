// The X11 shell on a virtual display: the test starts its own Xvfb, makes a
// window that plays the host's, opens a frame in it, and checks that a real
// pointer click reaches a view and that the window shows exactly the pixels
// of the headless rendering.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/vstgui/gui_test_support.h"
#include "tests/support/virtual_display.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

class X11Shell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new VirtualDisplay();
        if (server->displayName().empty()) {
            return;
        }
        displayName = server->displayName();
        display = XOpenDisplay(displayName.c_str());
    }

    static void TearDownTestSuite() {
        if (display != nullptr) {
            XCloseDisplay(display);
            display = nullptr;
        }
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (display == nullptr) {
            GTEST_SKIP() << "Xvfb is not available";
        }
        setenv("DISPLAY", displayName.c_str(), 1);  // the frame opens its own connection
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 309, 0, 0, 0);
        XMapWindow(display, hostWindow);
        XSync(display, False);
    }

    void TearDown() override {
        if (hostWindow != 0) {
            XDestroyWindow(display, hostWindow);
            XSync(display, False);
        }
    }

    // The same views for the X11 frame and the headless one.
    static ProbeView* populate(CFrame& frame) {
        PixelSurface gradient(200, 100);
        for (CCoord y = 0; y < 100; ++y) {
            for (CCoord x = 0; x < 200; ++x) {
                gradient.setPixel(
                    x, y, packPixel(CColor{static_cast<unsigned char>(x), static_cast<unsigned char>(y * 2), 90, 255}));
            }
        }
        CBitmap* panel = new CBitmap(gradient);
        frame.setBackground(panel);
        panel->forget();
        auto* probe = new ProbeView(CRect(20, 20, 60, 50), CColor{10, 200, 30, 255});
        frame.addView(probe);
        auto* label = new CTextEdit(CRect(80, 60, 190, 80), nullptr, 1, "v. 1.1.2");
        label->setFontColor(CColor{200, 200, 200, 255});
        label->setBackColor(CColor{20, 20, 20, 255});
        frame.addView(label);
        return probe;
    }

    // Calls the frame's idle until `done` or two seconds passed.
    template <class Done>
    static bool idleUntil(CFrame& frame, Done done) {
        for (int i = 0; i < 200; ++i) {
            frame.idle();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Window childOf(Window parent) {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, parent, &root, &up, &children, &count) && count > 0) {
            found = children[0];
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    static inline Display* display = nullptr;
    static inline VirtualDisplay* server = nullptr;
    static inline std::string displayName;
    Window hostWindow = 0;
};

TEST_F(X11Shell, RealPointerClickReachesTheViewUnderIt) {
    CFrame frame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(hostWindow), nullptr);
    ASSERT_TRUE(frame.hasScreen()) << "the frame opened a child window in the host's";
    ProbeView* probe = populate(frame);
    frame.idle();

    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, 30, 40, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(idleUntil(frame, [&] { return probe->clicks > 0; }));
    EXPECT_EQ(probe->lastClick, CPoint(30, 40));
    EXPECT_EQ(probe->lastButtons & kMouseButtonMask, kLButton);
    EXPECT_EQ(frame.getMouseOverView(), probe);

    XTestFakeMotionEvent(display, screen, 150, 10, CurrentTime);
    XTestFakeButtonEvent(display, 4, True, CurrentTime);  // wheel away from the user
    XTestFakeButtonEvent(display, 4, False, CurrentTime);
    XTestFakeMotionEvent(display, screen, 40, 30, CurrentTime);
    XTestFakeButtonEvent(display, 5, True, CurrentTime);
    XTestFakeButtonEvent(display, 5, False, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(idleUntil(frame, [&] { return probe->wheel != 0.0f; }));
    EXPECT_FLOAT_EQ(probe->wheel, -1.0f) << "only the notch over the view counts";
    EXPECT_EQ(probe->clicks, 1) << "wheel buttons are no clicks";
}

// Drags as the editor's knobs do: reads the buttons, uses the position read
// at the poll before, reads the position, idles; until the left button is up.
class DragProbe : public CView {
public:
    explicit DragProbe(const CRect& rect) : CView(rect) {}
    void draw(CDrawContext*) override { setDirty(false); }
    void mouse(CDrawContext* context, CPoint& where, long) override {
        pressedAt = where;
        CPoint pointer;
        context->getMouseLocation(pointer);
        long buttons = 0;
        do {
            buttons = context->getMouseButtons();
            used.push_back(pointer);
            context->getMouseLocation(pointer);
            getFrame()->doIdleStuff();
        } while ((buttons & kLButton) != 0 && used.size() < 1000);
    }
    CPoint pressedAt;
    std::vector<CPoint> used;
};

// A press the frame takes late (a slow redraw, a busy host): the whole drag
// and a move after the release are already done. The drag must see the
// moves up to the release, in panel pixels, and not where the pointer went
// afterwards, at any size.
TEST_F(X11Shell, ALateDragSeesItsMovesUpToTheReleaseNotThePointerAfterIt) {
    for (const int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        const ScaleFactor scale(percent);
        CFrame frame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(hostWindow), nullptr, scale);
        ASSERT_TRUE(frame.hasScreen());
        auto* probe = new DragProbe(CRect(0, 0, 200, 100));
        frame.addView(probe);
        frame.idle();
        XSync(display, False);
        frame.pumpEvents();

        const int screen = DefaultScreen(display);
        const auto at = [&](CCoord x, CCoord y) { return scale.toWindow(CPoint(x, y)); };
        XTestFakeMotionEvent(display, screen, at(40, 80).x, at(40, 80).y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        for (const CCoord y : {60, 40, 20}) {
            XTestFakeMotionEvent(display, screen, at(40, y).x, at(40, y).y, CurrentTime);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XTestFakeMotionEvent(display, screen, at(190, 90).x, at(190, 90).y, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all of it has happened

        ASSERT_TRUE(idleUntil(frame, [&] { return !probe->used.empty(); }));
        EXPECT_EQ(probe->pressedAt, CPoint(40, 80));
        ASSERT_LT(probe->used.size(), 1000u) << "the drag saw the release";
        EXPECT_EQ(probe->used.back(), CPoint(40, 20)) << "the last move before the release";
        for (const CPoint& seen : probe->used) {
            EXPECT_EQ(seen.x, 40) << "never where the pointer went after the release";
        }
        XTestFakeMotionEvent(display, screen, 5, 5, CurrentTime);
        XSync(display, False);
    }
}

TEST_F(X11Shell, WindowShowsThePixelsOfTheHeadlessRendering) {
    HeadlessHost host;
    CFrame reference(CRect(0, 0, 200, 100), host.window(), nullptr);
    populate(reference);
    const PixelSurface& expected = host.snapshot();

    CFrame frame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(hostWindow), nullptr);
    ASSERT_TRUE(frame.hasScreen());
    populate(frame);
    frame.idle();
    const Window child = childOf(hostWindow);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(frame.getSurface(), expected);

    // Exposure is answered from the back buffer; give the server a moment.
    int rounds = 0;
    idleUntil(frame, [&] { return ++rounds == 20; });
    XImage* image = XGetImage(display, child, 0, 0, 200, 100, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const CColor shown{static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                               static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                               static_cast<unsigned char>(pixel & image->blue_mask), 255};
            differing += shown == expected.color(x, y) ? 0 : 1;
        }
    }
    XDestroyImage(image);
    EXPECT_EQ(differing, 0);
}

TEST_F(X11Shell, UnknownParentWindowGivesAFrameWithoutScreen) {
    CFrame frame(CRect(0, 0, 50, 50), reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7FFFFF0)), nullptr);
    EXPECT_FALSE(frame.hasScreen());
    frame.addView(new ProbeView(CRect(0, 0, 10, 10)));
    frame.idle();
    EXPECT_EQ(frame.getSurface().color(5, 5), kRedCColor);
}

TEST_F(X11Shell, HostDestroyingItsWindowBeforeClosingTheEditorLeavesTheProcessRunning) {
    {
        CFrame frame(CRect(0, 0, 120, 80), reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow)), nullptr);
        ASSERT_TRUE(frame.hasScreen());
        frame.addView(new ProbeView(CRect(0, 0, 10, 10)));
        frame.idle();
        // The host's window goes first, and our child window with it.
        XDestroyWindow(display, hostWindow);
        XSync(display, False);
        hostWindow = 0;
        frame.idle();
    }
    // Xlib's default error handler would have ended the process by now.
    const Window another = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    EXPECT_NE(another, 0u);
    XDestroyWindow(display, another);
    XSync(display, False);
}

}  // namespace
