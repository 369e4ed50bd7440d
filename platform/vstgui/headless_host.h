// A host window without a screen, for tests and tools: pass window() where
// a host would pass its window (CFrame, AEffGUIEditor::open). The frame then
// draws into its back buffer only, reads time from a settable clock and the
// mouse from a script.
//
// The mouse script. Each step is one state of the pointer: a position in
// window pixels (panel pixels at 100 %) and the buttons held (physical kLButton/kMButton/
// kRButton, plus kShift/kControl/kAlt/kApple). Every call of
// getMouseButtons() on a draw context (one poll of a control's modal loop)
// takes the next step and makes it the current state; getMouseLocation()
// reads the current state's position without taking a step. When the
// script has run out, the mouse buttons read as released (modifiers kept),
// so every modal loop ends.
//
// play() runs the script: a step that no control has taken is taken by the
// host itself: a step that presses a button that was up becomes a click,
// delivered to the frame (which calls the view's mouse(), whose loop then
// polls the following steps); any other step becomes a pointer move.
//
//     HeadlessHost host;
//     CFrame frame(CRect(0, 0, 400, 309), host.window(), nullptr);
//     host.script().press({80, 80})          // click (consumed by play)
//                  .moveTo({80, 30}, 5)       // 5 polls on the way up
//                  .modifiers(kShift)         // one poll with Shift added
//                  .release();                // one poll: button up
//     host.play();
//
// Every step may carry a delay (wait()) by which the clock advances when it
// is taken, for double-click tests. The headless sleep() advances the clock
// instead of sleeping: a poll of a modal loop under an editor advances it by
// 4 ms while the editor's idle is not due (AEffGUIEditor::doIdleStuff), a
// poll of an open pop-up list by 10 ms.
//
// A pop-up menu reads the script like any loop: the press that opens it
// (taken by play), then e.g. a click on popupItemRect(i); a script that ends
// with the list open cancels it. chooseMenuEntry() answers the next pop-up
// without any mouse steps.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/pixel_surface.h"

namespace VSTGUI {

class CFrame;

struct MouseStep {
    CPoint where;
    long buttons = 0;           // physical buttons and modifiers
    unsigned long delayMs = 0;  // clock advance when the step is taken
};

class MouseScript {
public:
    // A step at `where` with `buttons` (the first press of a click).
    MouseScript& press(CPoint where, long buttons = kLButton);
    // `polls` steps on a straight line from the last position to `where`,
    // keeping the buttons and modifiers; the last step lies on `where`.
    MouseScript& moveTo(CPoint where, int polls = 1);
    // `polls` more steps repeating the last state.
    MouseScript& hold(int polls = 1);
    // One step with these modifiers instead of the last step's (buttons kept).
    MouseScript& modifiers(long modifierFlags);
    // One step with all mouse buttons up (modifiers kept), at the last position.
    MouseScript& release();
    // press + release: a full click.
    MouseScript& click(CPoint where, long buttons = kLButton);
    // The next step added is taken `ms` later.
    MouseScript& wait(unsigned long ms);
    // Any raw step.
    MouseScript& step(const MouseStep& next);

    bool empty() const { return steps.empty(); }
    std::size_t size() const { return steps.size(); }
    void clear() { steps.clear(); }
    // Takes the next step (the caller checks empty()).
    MouseStep take();
    const MouseStep& last() const { return lastAdded; }

private:
    std::deque<MouseStep> steps;
    MouseStep lastAdded;
    unsigned long pendingDelay = 0;
};

class HeadlessHost {
public:
    HeadlessHost();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // The handle to pass as the host's window.
    void* window();
    // Whether a handle is a HeadlessHost's window, and which.
    static HeadlessHost* fromWindow(void* handle);

    // The frame opened in this window (null while none).
    CFrame* frame() const { return attachedFrame; }

    MouseScript& script() { return mouse; }
    // Runs the script to its end (see above). Needs a frame.
    void play();
    // Shorthands: a click (press + release) played at once; a pointer move.
    void click(CPoint where, long buttons = kLButton);
    void moveMouse(CPoint where);
    // A wheel turn of `notches` over `where`; true when a view used it.
    bool wheel(CPoint where, float notches, long modifiers = 0);
    // Key strokes as the host's effEditKeyDown would bring them.
    long keyDown(unsigned char virtualKey, long character = 0, unsigned char modifier = 0);
    // Types each character of the UTF-8 `text` (key-downs with its code point).
    void typeText(const std::string& text);
    // The next pop-up menu answers this entry (counted with separators; -1
    // cancels) without showing its list.
    void chooseMenuEntry(long indexWithSeparators);

    // The current state as the frame reads it.
    long currentButtons() const;  // logical (after swapping)
    CPoint currentLocation() const { return current.where; }

    // The clock, in ms; starts at 1000.
    unsigned long ticks() const { return clock; }
    void setTicks(unsigned long ms) { clock = ms; }
    void advanceTicks(unsigned long ms) { clock += ms; }

    // What the desktop's scale factor reads as for frames in this window (0: unknown).
    void setDesktopScaleFactor(double factor) { desktopScale = factor; }
    double getDesktopScaleFactor() const { return desktopScale; }

    void setDoubleClickTime(long ms) { doubleClickTime = ms; }
    long getDoubleClickTime() const { return doubleClickTime; }
    // Left-handed set-up: physical left reads as kRButton and vice versa.
    void setButtonsSwapped(bool swapped) { buttonsSwapped = swapped; }

    // Redraws what is dirty and answers the back buffer of the frame.
    const PixelSurface& snapshot();
    // snapshot() as a PNG file; false when there is no frame or it cannot be written.
    bool writePng(const std::string& path);

    // --- for the headless window shell ---
    void attach(CFrame* frame) { attachedFrame = frame; }
    void detach(CFrame* frame);
    long pollButtons();  // takes a step (see above)
    bool scriptExhausted() const { return mouse.empty(); }
    bool takeMenuChoice(long& index);
    void sleep(int ms) { clock += ms > 0 ? static_cast<unsigned long>(ms) : 0; }

private:
    void takeStep(const MouseStep& step);

    CFrame* attachedFrame = nullptr;
    MouseScript mouse;
    MouseStep current;
    unsigned long clock = 1000;
    long doubleClickTime = 400;
    double desktopScale = 0.0;
    bool buttonsSwapped = false;
    bool hasMenuChoice = false;
    long menuChoice = -1;
};

}  // namespace VSTGUI
