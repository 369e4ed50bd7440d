#include "platform/vstgui/aeffguieditor.h"

#include "platform/vst/audioeffectx.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/host_backdrop.h"
#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

namespace {
constexpr unsigned long kIdleInterval = 100;      // ms between idle runs from modal loops
constexpr unsigned long kShortIdleInterval = 46;  // accepted after a short sleep
constexpr int kIdleSleep = 4;                     // ms, so a polling loop does not spin

// The mean colour of the picture's rightmost column, which the backdrop
// continues.
CColor rightEdgeColour(const PixelSurface& picture) {
    unsigned long sums[3] = {0, 0, 0};
    const CCoord height = picture.height();
    for (CCoord y = 0; y < height; ++y) {
        const CColor c = picture.color(picture.width() - 1, y);
        sums[0] += c.red;
        sums[1] += c.green;
        sums[2] += c.blue;
    }
    const auto mean = [height](unsigned long sum) {
        return static_cast<unsigned char>(sum / static_cast<unsigned long>(height));
    };
    return CColor{mean(sums[0]), mean(sums[1]), mean(sums[2]), 255};
}
}  // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor() {
    backdrop.reset();
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** rectangle) {
    if (rectangle == nullptr) {
        return false;
    }
    // With a frame open the scale is left alone here; updateScale changes it then, so that rect
    // and the frame stay matched.
    if (frame == nullptr && hasPanelSize()) {
        // a closed editor follows the choices as they are now
        scale = chosenScale();
        setPanelSize(panelWidth, panelHeight);
    }
    *rectangle = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    backdrop.reset();
    backdropTried = false;
    // The desktop the window is on now; a derived editor opens its frame at chosenScale().
    desktopFactor = desktopScaleFactor(parentWindow);
    if (hasPanelSize()) {
        scale = chosenScale();
        setPanelSize(panelWidth, panelHeight);
    }
    return true;
}

void AEffGUIEditor::setPanelSize(CCoord width, CCoord height) {
    panelWidth = width;
    panelHeight = height;
    rect.left = 0;
    rect.top = 0;
    // The rectangle has 16-bit fields, so the scaled size must not exceed 32767.
    rect.right = static_cast<VstInt16>(scale.toWindow(width));
    rect.bottom = static_cast<VstInt16>(scale.toWindow(height));
}

ScaleFactor AEffGUIEditor::chosenScale() {
    const int choice = userSizeChoice();
    if (isEditorSize(choice)) {
        return ScaleFactor(choice);
    }
    if (hostScaleFactor > 0.0) {
        return ScaleFactor(editorSizeForFactor(hostScaleFactor));
    }
    if (desktopFactor < 0.0) {
        desktopFactor = desktopScaleFactor(systemWindow);
    }
    return ScaleFactor(editorSizeForFactor(desktopFactor));
}

bool AEffGUIEditor::setContentScaleFactor(float factor) {
    // Written as a negation so that NaN is refused too; 16 itself is accepted.
    if (!(factor > 0.0f) || factor > 16.0f) {
        return false;
    }
    hostScaleFactor = factor;
    updateScale();
    return true;
}

bool AEffGUIEditor::updateScale() {
    const ScaleFactor wanted = chosenScale();
    if (wanted == scale || !hasPanelSize()) {
        return true;
    }
    const ScaleFactor previous = scale;
    scale = wanted;
    setPanelSize(panelWidth, panelHeight);
    if (frame == nullptr) {
        return true;  // the host reads the new rect before it opens the window
    }
    if (!requestHostResize(rect.right - rect.left, rect.bottom - rect.top)) {
        // A window larger than the host's would show only its corner.
        scale = previous;
        setPanelSize(panelWidth, panelHeight);
        return false;
    }
    frame->setScale(scale);
    return true;
}

bool AEffGUIEditor::requestHostResize(CCoord width, CCoord height) {
    auto* host = dynamic_cast<AudioEffectX*>(effect);
    return host != nullptr && host->sizeWindow(static_cast<VstInt32>(width), static_cast<VstInt32>(height));
}

void AEffGUIEditor::close() {
    backdrop.reset();
    backdropTried = false;
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    if (inIdleStuff || frame == nullptr) {
        return;
    }
    frame->idle();
    if (!backdropTried) {
        backdropTried = true;
        const PixelSurface& drawn = frame->getSurface();
        if (drawn.width() > 0 && drawn.height() > 0) {
            backdrop = HostBackdrop::create(systemWindow, rightEdgeColour(drawn));
        }
    }
    if (backdrop != nullptr) {
        const CRect window = frame->getWindowSize();
        backdrop->follow(window.width(), window.height());
    }
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame != nullptr && frame->onKeyDown(keyCode) == 1; }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame != nullptr && frame->onKeyUp(keyCode) == 1; }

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

unsigned long AEffGUIEditor::getTicks() const { return frame != nullptr ? frame->getTicks() : steadyTicks(); }

void AEffGUIEditor::doIdleStuff() {
    if (inIdleStuff) {
        return;  // the host called back into us from audioMasterIdle
    }
    unsigned long now = getTicks();
    bool due = now - lastIdleTicks >= kIdleInterval;
    // If the last run was 50 ms ago, the sleep brings it to about 54, which passes 46, so idle()
    // runs; from 20 ms it reaches about 24 and the run waits for a later call.
    if (!due) {
        if (frame != nullptr) {
            frame->sleep(kIdleSleep);
        }
        now = getTicks();
        due = now - lastIdleTicks >= kShortIdleInterval;
    }
    if (due) {
        lastIdleTicks = now;
        // Must come before inIdleStuff is set, because idle() returns at once while it is true.
        idle();
    }
    // Delivering events or calling the host can lead back into this editor; the flag turns such
    // nested calls away.
    inIdleStuff = true;
    if (frame != nullptr) {
        frame->pumpEvents();
    }
    if (effect != nullptr) {
        effect->masterIdle();
    }
    inIdleStuff = false;
}

}  // namespace VSTGUI
