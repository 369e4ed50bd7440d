// The program list as a pop-up window of its own on a real X server
// (Xvfb): a frame with a menu in a host window near the screen's bottom
// right corner, and a user on a connection of its own who acts with XTest
// while the test's thread sits in the menu's loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/platform/vstgui/gui_test_support.h"
#include "tests/support/virtual_display.h"
#include "tests/support/xtest_hand.h"

namespace {

using namespace VSTGUI;
using namespace guitest;
using Clock = std::chrono::steady_clock;

constexpr int kHostX = 300;
constexpr int kHostY = 400;
const CRect kMenuRect(254, 20, 264, 34);
const CRect kMeterRect(10, 10, 40, 40);

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An editor whose frame holds the menu and a meter, which takes another
// colour at every idle run, as a needle would move.
class MenuEditor : public AEffGUIEditor {
public:
    explicit MenuEditor(AudioEffect* effect) : AEffGUIEditor(effect) { rect = ERect{0, 0, 60, 340}; }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 340, 60), parent, this, scale);
        menu = new COptionMenu(kMenuRect, &listener, 49, nullptr, nullptr, kNoDrawStyle | kCheckStyle);
        for (const char* name : {"Working", "-", "Init", "Kick", "Snare", "-", "Bass"}) {
            menu->addEntry(name);
        }
        menu->setNbItemPerColumn(4);
        frame->addView(menu);
        meter = new ProbeView(kMeterRect);
        frame->addView(meter);
        return true;
    }
    void close() override {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }
    void idle() override {
        ++idleRuns;
        if (meter != nullptr) {
            meter->color = CColor{static_cast<unsigned char>(40 * idleRuns), 0, 0, 255};
            meter->setDirty();
        }
        AEffGUIEditor::idle();
    }
    COptionMenu* menu = nullptr;
    ProbeView* meter = nullptr;
    RecordingListener listener;
    std::atomic<int> idleRuns{0};
    ScaleFactor scale;
};

// The user's hand, with eyes for the pop-up.
class Hand : public XTestHand {
public:
    // `host`: an override-redirect window of the test's, not the pop-up.
    Hand(const std::string& display, Window host) : XTestHand(display), x(this->display()), hostWindow(host) {}

    // The colour shown at (x, y) of the host window's child (the editor's window).
    unsigned long pixelOfEditor(int px, int py) const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        unsigned long pixel = 0;
        if (XQueryTree(x, hostWindow, &root, &parent, &children, &count) != 0 && count > 0) {
            if (XImage* image = XGetImage(x, children[0], px, py, 1, 1, AllPlanes, ZPixmap)) {
                pixel = XGetPixel(image, 0, 0);
                XDestroyImage(image);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return pixel;
    }

    // A mapped override-redirect child of the root: the pop-up. 0 while none.
    Window popup(CRect& bounds) const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                XWindowAttributes attributes{};
                if (children[i] != hostWindow && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                    attributes.override_redirect && attributes.map_state == IsViewable) {
                    found = children[i];
                    bounds = CRect(attributes.x, attributes.y, attributes.x + attributes.width,
                                   attributes.y + attributes.height);
                }
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

private:
    Display* x;
    Window hostWindow;
};

struct Seen {
    bool finished = false;
    bool opened = false;
    CRect bounds;
    int idleRunsWhileOpen = 0;
    bool meterMoved = false;
    bool closed = false;
};

class X11PopupMenu : public ::testing::Test {
protected:
    explicit X11PopupMenu(const char* screen = "640x480x24", int percent = 100) : server(screen) {
        editor->scale = ScaleFactor(percent);
    }

    void SetUp() override {
        if (server.displayName().empty()) {
            GTEST_SKIP() << "Xvfb is not available";
        }
        setenv("DISPLAY", server.displayName().c_str(), 1);
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // no window manager moves it
        const CRect hostSize = editor->scale.toWindow(CRect(0, 0, 340, 60));
        hostWindow =
            XCreateWindow(display, DefaultRootWindow(display), kHostX, kHostY, hostSize.width(), hostSize.height(), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display, hostWindow);
        XSync(display, False);
        ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
        ASSERT_TRUE(editor->getFrame()->hasScreen());
        editor->idle();
    }
    void TearDown() override {
        if (display != nullptr) {
            editor->close();
            XDestroyWindow(display, hostWindow);
            XCloseDisplay(display);
        }
    }

    // The host's idle timer while the user acts; true when the user finished.
    bool idleWhile(const std::atomic<bool>& done) {
        const auto limit = Clock::now() + std::chrono::seconds(15);
        while (!done && Clock::now() < limit) {
            editor->idle();
            pause(10);
        }
        return done;
    }

    // The user presses on `control` (and lets go at once unless `dragged`),
    // waits for the pop-up, watches the editor for a while, then acts.
    Seen openAndAct(const CPoint& control, bool dragged, const std::function<void(Hand&, const CRect&)>& act) {
        Seen seen;
        std::atomic<bool> done{false};
        std::thread user([&] {
            Hand hand(server.displayName(), hostWindow);
            hand.moveTo(control.x, control.y);
            hand.button(true);
            if (!dragged) {
                hand.button(false);
            }
            CRect bounds;
            for (int i = 0; i < 300 && hand.popup(bounds) == 0; ++i) {
                pause(10);
            }
            seen.opened = hand.popup(seen.bounds) != 0;
            if (seen.opened) {
                const int before = editor->idleRuns;
                const unsigned long meterBefore = hand.pixelOfEditor(20, 20);
                pause(400);
                seen.idleRunsWhileOpen = editor->idleRuns - before;
                seen.meterMoved = hand.pixelOfEditor(20, 20) != meterBefore;
                act(hand, seen.bounds);
                for (int i = 0; i < 300 && hand.popup(bounds) != 0; ++i) {
                    pause(10);
                }
                seen.closed = hand.popup(bounds) == 0;
                if (!seen.closed) {
                    hand.key(XK_Escape);  // so the test's thread comes back
                }
            }
            if (dragged && !seen.opened) {
                hand.button(false);
            }
            done = true;
        });
        seen.finished = idleWhile(done);
        user.join();
        return seen;
    }

    VirtualDisplay server;
    Display* display = nullptr;
    Window hostWindow = 0;
    TestEffect effect;
    MenuEditor* editor = new MenuEditor(&effect);  // owned by the effect
};

TEST_F(X11PopupMenu, OpensWhollyOnScreenAboveTheControlAndChoosesByMouseAndKeysOrCancels) {
    const CPoint control{kHostX + 259, kHostY + 27};
    const PopupList list = editor->menu->popupList();
    struct Case {
        const char* what;
        bool dragged;  // the opening press is held and released on the entry
        std::function<void(Hand&, const CRect&)> act;
        long current;  // afterwards, counted without separators
        std::size_t reports;
    };
    const auto centreOf = [&](long entry, const CRect& bounds) {
        const CRect item = list.itemRect(entry);
        return CPoint(bounds.left + (item.left + item.right) / 2, bounds.top + (item.top + item.bottom) / 2);
    };
    const Case cases[] = {
        {"click on Snare", false,
         [&](Hand& hand, const CRect& bounds) {
             const CPoint at = centreOf(4, bounds);
             hand.click(at.x, at.y);
         },
         3, 1},
        {"drag onto Bass", true,
         [&](Hand& hand, const CRect& bounds) {
             const CPoint at = centreOf(6, bounds);
             hand.moveTo((control.x + at.x) / 2, (control.y + at.y) / 2);
             hand.moveTo(at.x, at.y);
             hand.button(false);
         },
         4, 1},
        {"Down Down Enter from Working", false,
         [](Hand& hand, const CRect&) {
             hand.key(XK_Down);
             hand.key(XK_Down);
             hand.key(XK_Return);
         },
         2, 1},
        {"End Home Up Enter", false,
         [](Hand& hand, const CRect&) {
             hand.key(XK_End);
             hand.key(XK_Home);
             hand.key(XK_Up);
             hand.key(XK_Return);
         },
         4, 1},
        {"Down then Escape", false,
         [](Hand& hand, const CRect&) {
             hand.key(XK_Down);
             hand.key(XK_Escape);
         },
         0, 0},
        {"click outside", false, [](Hand& hand, const CRect&) { hand.click(5, 5); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->menu->setCurrent(0);
        editor->listener.values.clear();
        const Seen seen = openAndAct(control, c.dragged, c.act);
        ASSERT_TRUE(seen.finished);
        ASSERT_TRUE(seen.opened) << "a pop-up window of its own";
        EXPECT_TRUE(seen.closed);
        EXPECT_GE(seen.bounds.left, 0);
        EXPECT_GE(seen.bounds.top, 0);
        EXPECT_LE(seen.bounds.right, DisplayWidth(display, DefaultScreen(display)));
        EXPECT_LE(seen.bounds.bottom, kHostY + kMenuRect.top) << "no room below: it opens upwards";
        EXPECT_EQ(seen.bounds.width(), list.size().x);
        EXPECT_EQ(seen.bounds.height(), list.size().y);
        EXPECT_GE(seen.idleRunsWhileOpen, 2) << "the editor's idle runs while the list is open";
        EXPECT_TRUE(seen.meterMoved) << "and its window shows what the idle drew";
        EXPECT_EQ(editor->menu->getCurrent(), c.current);
        EXPECT_EQ(editor->listener.values.size(), c.reports);
    }
}

// At 200 % the window and the list are twice the size: the pop-up opens at
// the control's place in window pixels (there is room below it on this
// screen), with rows, text and check mark at the larger size.
class X11PopupMenuAt200 : public X11PopupMenu {
protected:
    X11PopupMenuAt200() : X11PopupMenu("1280x1024x24", 200) {}
};

TEST_F(X11PopupMenuAt200, OpensAtTheControlsScaledPlaceAtTwiceTheSizeAndAClickChoosesTheRow) {
    const ScaleFactor scale(200);
    const CRect control = scale.toWindow(kMenuRect).offset(kHostX, kHostY);
    const PopupList list = editor->menu->popupList(2.0);
    const CPoint small = editor->menu->popupList(1.0).size();
    editor->menu->setCurrent(0);
    const CPoint pressAt{(control.left + control.right) / 2, (control.top + control.bottom) / 2};
    const Seen seen = openAndAct(pressAt, false, [&](Hand& hand, const CRect& bounds) {
        const CRect snare = list.itemRect(4);
        hand.click(bounds.left + (snare.left + snare.right) / 2, bounds.top + (snare.top + snare.bottom) / 2);
    });
    ASSERT_TRUE(seen.finished);
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.bounds.getTopLeft(), CPoint(control.left, control.bottom)) << "just below the control";
    EXPECT_EQ(seen.bounds.width(), list.size().x);
    EXPECT_EQ(seen.bounds.height(), list.size().y);
    EXPECT_NEAR(seen.bounds.width(), 2 * small.x, 6) << "about twice the 100 % list";
    EXPECT_NEAR(seen.bounds.height(), 2 * small.y, 6);
    EXPECT_EQ(editor->menu->getCurrent(), 3) << "Snare, counted without separators";
    EXPECT_EQ(editor->listener.values.size(), 1u);
}

}  // namespace
