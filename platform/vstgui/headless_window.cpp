#include "platform/vstgui/headless_window.h"

#include <chrono>
#include <thread>

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"

namespace VSTGUI {

HeadlessWindow::HeadlessWindow(void* hostHandle, CFrame& owner) : handle(hostHandle), frame(&owner) {
    if (HeadlessHost* h = host()) {
        h->attach(frame);
    }
}

HeadlessWindow::~HeadlessWindow() {
    if (HeadlessHost* h = host()) {
        h->detach(frame);
    }
}

HeadlessHost* HeadlessWindow::host() const { return HeadlessHost::fromWindow(handle); }

// Each call uses up a script step, so a loop should call it once per pass and keep the result.
long HeadlessWindow::getMouseButtons(CFrame&) {
    HeadlessHost* h = host();
    return h != nullptr ? h->pollButtons() : 0;
}

CPoint HeadlessWindow::getMouseLocation(CFrame& owner) {
    HeadlessHost* h = host();
    if (h == nullptr) {
        CPoint where;
        owner.getCurrentMouseLocation(where);
        // Converted because the host's own answer below is in window pixels too.
        return owner.getScale().toWindow(where);
    }
    return h->currentLocation();
}

unsigned long HeadlessWindow::getTicks() const {
    HeadlessHost* h = host();
    return h != nullptr ? h->ticks() : steadyTicks();
}

void HeadlessWindow::sleep(int milliseconds) {
    if (HeadlessHost* h = host()) {
        h->sleep(milliseconds);
    }
}

long HeadlessWindow::getDoubleClickTime() const {
    HeadlessHost* h = host();
    return h != nullptr ? h->getDoubleClickTime() : systemDoubleClickTime();
}

bool HeadlessWindow::inputExhausted() const {
    HeadlessHost* h = host();
    // A lost host counts as exhausted, so code waiting for scripted input can stop.
    return h == nullptr || h->scriptExhausted();
}

bool HeadlessWindow::takeScriptedMenuChoice(long& index) {
    HeadlessHost* h = host();
    return h != nullptr && h->takeMenuChoice(index);
}

CPoint DetachedWindow::getMouseLocation(CFrame& frame) {
    CPoint where;
    frame.getCurrentMouseLocation(where);
    return frame.getScale().toWindow(where);
}

void DetachedWindow::sleep(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace VSTGUI
