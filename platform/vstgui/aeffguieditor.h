// The VST editor base of the toolkit: made with the effect it becomes the
// effect's editor; the effect routes the host's editor requests here
// (effEditGetRect, effEditOpen, effEditClose, effEditIdle, the key requests
// and the knob mode). A derived editor creates its CFrame in open() and
// deletes it in close().
#pragma once

#include "aeffeditor.h"
#include "audioeffect.h"

namespace VSTGUI {

class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override; // deletes a frame that close() left behind

    // The editor rectangle `rect` (the derived editor sets it).
    bool getRect(ERect** rectangle) override;
    // Keeps the host's window; a derived editor then creates the frame.
    bool open(void* parentWindow) override;
    void close() override;
    // Redraws the frame's dirty views, unless called from inside doIdleStuff.
    void idle() override;
    // Key requests of the host, to the frame's focus view or the view under the mouse.
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool setKnobMode(VstInt32 mode) override;
    VstInt32 getKnobMode() const { return knobMode; }

    // The effect calls this after it stored a parameter value; empty here.
    virtual void setParameter(VstInt32 index, float value);
    // audioMasterBeginEdit / audioMasterEndEdit to the host, through the effect.
    virtual void beginEdit(VstInt32 index);
    virtual void endEdit(VstInt32 index);

    // For modal mouse loops: runs idle() when 100 ms passed since its last
    // run, or else sleeps 4 ms and runs it when 46 ms passed; then delivers
    // the window's pending events and calls the host (audioMasterIdle).
    virtual void doIdleStuff();
    // True while doIdleStuff delivers events and calls the host, when a
    // re-entering idle() must not redraw.
    bool isInIdleStuff() const { return inIdleStuff; }

    CFrame* getFrame() const { return frame; }
    // Milliseconds: the frame's clock, or a steady clock without a frame.
    unsigned long getTicks() const;

protected:
    ERect rect{0, 0, 0, 0};
    CFrame* frame = nullptr;

private:
    VstInt32 knobMode = 0;
    bool inIdleStuff = false;
    unsigned long lastIdleTicks = 0;
};

} // namespace VSTGUI

using VSTGUI::AEffGUIEditor;
