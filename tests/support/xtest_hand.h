// A user's hand on an X server: pointer moves, left-button presses and key
// strokes through XTest, on a connection of its own (so it may act from a
// thread of its own while the test's thread sits in a modal loop). Each
// action is flushed and followed by a short pause, as a hand would be.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>

class XTestHand {
public:
    explicit XTestHand(const std::string& display) : x(XOpenDisplay(display.c_str())) {}
    ~XTestHand() {
        if (x != nullptr) {
            XCloseDisplay(x);
        }
    }
    XTestHand(const XTestHand&) = delete;
    XTestHand& operator=(const XTestHand&) = delete;

    Display* display() const { return x; }

    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void moveTo(int px, int py) {
        XTestFakeMotionEvent(x, 0, px, py, CurrentTime);
        XFlush(x);
        pause(30);
    }
    void button(bool down) {
        XTestFakeButtonEvent(x, 1, down ? True : False, CurrentTime);
        XFlush(x);
        pause(50);
    }
    void click(int px, int py) {
        moveTo(px, py);
        button(true);
        button(false);
    }
    void key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(x, sym);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XFlush(x);
        pause(60);
    }
    // Letters and digits without Shift.
    void type(const std::string& text) {
        for (char c : text) {
            key(XStringToKeysym(std::string(1, c).c_str()));
        }
    }

private:
    Display* x;
};
