#include "aeffguieditor.h"

#include "cframe.h"
#include "platform_window.h"

namespace VSTGUI {

namespace {
constexpr unsigned long kIdleInterval = 100;    // ms between idle runs from modal loops
constexpr unsigned long kShortIdleInterval = 46; // accepted after a short sleep
constexpr int kIdleSleep = 4;                   // ms, so a polling loop does not spin
} // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** rectangle) {
    if (rectangle == nullptr) {
        return false;
    }
    *rectangle = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return true;
}

void AEffGUIEditor::close() {
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    if (inIdleStuff || frame == nullptr) {
        return;
    }
    frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) {
    return frame != nullptr && frame->onKeyDown(keyCode) == 1;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) {
    return frame != nullptr && frame->onKeyUp(keyCode) == 1;
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::setParameter(VstInt32 /*index*/, float /*value*/) {}

void AEffGUIEditor::beginEdit(VstInt32 index) {
    if (effect != nullptr) {
        effect->beginEdit(index);
    }
}

void AEffGUIEditor::endEdit(VstInt32 index) {
    if (effect != nullptr) {
        effect->endEdit(index);
    }
}

unsigned long AEffGUIEditor::getTicks() const {
    return frame != nullptr ? frame->getTicks() : steadyTicks();
}

void AEffGUIEditor::doIdleStuff() {
    if (inIdleStuff) {
        return; // the host called back into us from audioMasterIdle
    }
    unsigned long now = getTicks();
    bool due = now - lastIdleTicks >= kIdleInterval;
    if (!due) {
        if (frame != nullptr) {
            frame->sleep(kIdleSleep);
        }
        now = getTicks();
        due = now - lastIdleTicks >= kShortIdleInterval;
    }
    if (due) {
        lastIdleTicks = now;
        idle();
    }
    inIdleStuff = true;
    if (frame != nullptr) {
        frame->pumpEvents();
    }
    if (effect != nullptr) {
        effect->masterIdle();
    }
    inIdleStuff = false;
}

} // namespace VSTGUI
