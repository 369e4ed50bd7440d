#include "platform/vstgui/headless_host.h"

#include "platform/os/utf8_text.h"

#include <set>

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/png_writer.h"
#include "platform/vstgui/spin_lock.h"

namespace VSTGUI {

namespace {

SpinLock& registryLock() {
    static SpinLock lock;
    return lock;
}

// Built inside the first host's constructor, so the set exists for hosts in static storage too and
// is destroyed after them.
std::set<HeadlessHost*>& registry() {
    static std::set<HeadlessHost*> hosts;
    return hosts;
}

}  // namespace

MouseScript& MouseScript::step(const MouseStep& next) {
    MouseStep added = next;
    // Waits add up and go to one step: wait(100).wait(50).moveTo(p, 5) delays the first of the
    // five steps by 150 ms and the others not at all.
    added.delayMs += pendingDelay;
    pendingDelay = 0;
    steps.push_back(added);
    lastAdded = added;
    return *this;
}

MouseScript& MouseScript::press(CPoint where, long buttons) { return step({where, buttons, 0}); }

MouseScript& MouseScript::moveTo(CPoint where, int polls) {
    if (polls < 1) {
        polls = 1;
    }
    // Copies, because step() overwrites lastAdded on each pass and the line would otherwise start
    // anew from every point.
    const CPoint from = lastAdded.where;
    const long buttons = lastAdded.buttons;
    for (int i = 1; i <= polls; ++i) {
        // Rounded to the nearest pixel, the last step exactly on `where`.
        const auto along = [&](CCoord a, CCoord b) {
            const long long delta = static_cast<long long>(b - a) * i;
            // Integer division truncates toward zero, so negative distances are rounded as their
            // mirror image. From 0 to 10 in 4 polls gives 3, 5, 8, 10; from 0 to -10 gives -3, -5,
            // -8, -10.
            const long long rounded = delta >= 0 ? (delta + polls / 2) / polls : -((-delta + polls / 2) / polls);
            return static_cast<CCoord>(a + rounded);
        };
        step({CPoint(along(from.x, where.x), along(from.y, where.y)), buttons, 0});
    }
    return *this;
}

MouseScript& MouseScript::hold(int polls) {
    for (int i = 0; i < polls; ++i) {
        step({lastAdded.where, lastAdded.buttons, 0});
    }
    return *this;
}

MouseScript& MouseScript::modifiers(long modifierFlags) {
    // The masks keep either argument from leaking into the other's bits, so a button flag passed
    // here presses nothing.
    const long buttons = (lastAdded.buttons & kMouseButtonMask) | (modifierFlags & kModifierMask);
    return step({lastAdded.where, buttons, 0});
}

MouseScript& MouseScript::release() { return step({lastAdded.where, lastAdded.buttons & kModifierMask, 0}); }

MouseScript& MouseScript::click(CPoint where, long buttons) {
    press(where, buttons);
    return release();
}

MouseScript& MouseScript::wait(unsigned long ms) {
    pendingDelay += ms;
    return *this;
}

MouseStep MouseScript::take() {
    MouseStep next = steps.front();
    steps.pop_front();
    return next;
}

HeadlessHost::HeadlessHost() {
    const SpinLockGuard guard(registryLock());
    registry().insert(this);
}

HeadlessHost::~HeadlessHost() {
    const SpinLockGuard guard(registryLock());
    registry().erase(this);
}

void* HeadlessHost::window() { return this; }

// The handle is compared with the registered addresses and not dereferenced, so a foreign pointer
// or a destroyed host gives null. The lock covers the lookup alone; the caller must keep the host
// alive while using the result.
HeadlessHost* HeadlessHost::fromWindow(void* handle) {
    const SpinLockGuard guard(registryLock());
    auto* host = static_cast<HeadlessHost*>(handle);
    return registry().count(host) != 0 ? host : nullptr;
}

void HeadlessHost::detach(CFrame* frame) {
    // A frame that closes after another one has attached must not remove its successor.
    if (attachedFrame == frame) {
        attachedFrame = nullptr;
    }
}

// The stored state stays physical and the swap is applied on reading, so play() can compare
// presses without regard to it. Modifiers bypass the mapping.
long HeadlessHost::currentButtons() const {
    const long physical = current.buttons;
    return mapPhysicalButtons((physical & kLButton) != 0, (physical & kMButton) != 0, (physical & kRButton) != 0,
                              buttonsSwapped) |
           (physical & kModifierMask);
}

void HeadlessHost::takeStep(const MouseStep& step) {
    clock += step.delayMs;
    current = step;
}

long HeadlessHost::pollButtons() {
    if (!mouse.empty()) {
        takeStep(mouse.take());
    } else {
        current.buttons &= kModifierMask;  // out of script: buttons up
    }
    return currentButtons();
}

void HeadlessHost::play() {
    while (!mouse.empty()) {
        // Read afresh on each pass, since the handler called below may have taken steps itself.
        // With a press, two holds and a release, a polling control uses up the last three; if it
        // does not poll, they arrive here as moves, because a held button is not newly pressed.
        const long wasDown = current.buttons & kMouseButtonMask;
        takeStep(mouse.take());
        const long pressed = current.buttons & kMouseButtonMask & ~wasDown;
        // Without a frame the steps are still used up and the clock still advances. The test is
        // inside the loop because a handler may detach the frame.
        if (attachedFrame == nullptr) {
            continue;
        }
        if (pressed != 0) {
            attachedFrame->onMouseDown(current.where, currentButtons());
        } else {
            attachedFrame->onMouseMoved(current.where);
        }
    }
    // A script that ends with a button held would otherwise hide the next press of that button,
    // which would look like a move.
    current.buttons &= kModifierMask;
}

void HeadlessHost::click(CPoint where, long buttons) {
    // The click joins the end of the queue, so steps already scripted are played before it.
    mouse.click(where, buttons);
    play();
}

void HeadlessHost::moveMouse(CPoint where) {
    // The script's own last position is untouched, so a later moveTo() still starts from there.
    current.where = where;
    if (attachedFrame != nullptr) {
        attachedFrame->onMouseMoved(where);
    }
}

bool HeadlessHost::wheel(CPoint where, float notches, long modifiers) {
    current.where = where;
    // The modifiers are put into the current state as well, so a view that asks for the buttons
    // during the wheel event sees them. Afterwards all modifiers are cleared, including those held
    // before.
    current.buttons = (current.buttons & kMouseButtonMask) | (modifiers & kModifierMask);
    const bool used = attachedFrame != nullptr && attachedFrame->onWheel(where, notches, modifiers);
    current.buttons &= kMouseButtonMask;
    return used;
}

long HeadlessHost::keyDown(unsigned char virtualKey, long character, unsigned char modifier) {
    if (attachedFrame == nullptr) {
        return -1;
    }
    VstKeyCode key{static_cast<VstInt32>(character), virtualKey, modifier};
    return attachedFrame->onKeyDown(key);
}

void HeadlessHost::typeText(const std::string& text) {
    for (const char32_t character : quorval::decodeUtf8(text)) {
        keyDown(0, static_cast<long>(character));
    }
}

void HeadlessHost::chooseMenuEntry(long indexWithSeparators) {
    hasMenuChoice = true;
    menuChoice = indexWithSeparators;
}

bool HeadlessHost::takeMenuChoice(long& index) {
    if (!hasMenuChoice) {
        return false;
    }
    // The choice serves one menu. A separate flag is needed because -1 is itself a valid answer,
    // meaning cancel.
    hasMenuChoice = false;
    index = menuChoice;
    return true;
}

const PixelSurface& HeadlessHost::snapshot() {
    // Static because a reference is returned, which must outlive the call.
    static const PixelSurface empty;
    if (attachedFrame == nullptr) {
        return empty;
    }
    attachedFrame->idle();
    return attachedFrame->getSurface();
}

bool HeadlessHost::writePng(const std::string& path) {
    if (attachedFrame == nullptr) {
        return false;
    }
    return writePngFile(snapshot(), path);
}

}  // namespace VSTGUI
