// The editor seam of the VST layer: the effect routes the host's editor
// requests (rectangle, open, close, idle, keys, knob mode) to one of these.
// A GUI toolkit derives its editor base from it; the VST layer knows nothing
// of windows or drawing.
#pragma once

#include "platform/vst/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    // Attaches itself to the effect (editor pointer and effFlagsHasEditor).
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(ERect** rect);
    virtual bool open(void* parentWindow);
    virtual void close();
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // The host's content scale factor for the editor (1.0, 1.5, 2.0 ...),
    // before or while it is open; false when the editor does not scale.
    virtual bool setContentScaleFactor(float /*factor*/) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
