// The VST editor base of the toolkit: made with the effect it becomes the
// effect's editor; the effect routes the host's editor requests here
// (effEditGetRect, effEditOpen, effEditClose, effEditIdle, the key requests
// and the knob mode). A derived editor creates its CFrame in open() and
// deletes it in close().
#pragma once

#include "platform/vst/aeffeditor.h"
#include "platform/vst/audioeffect.h"
#include "platform/vstgui/scale_factor.h"

#include <memory>

namespace VSTGUI {

class CDrawContext;
class CFrame;
class HostBackdrop;

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;  // deletes a frame that close() left behind

    // The editor rectangle `rect` at the current size (the derived editor
    // sets the 100 % size with setPanelSize).
    bool getRect(ERect** rectangle) override;
    // Keeps the host's window; a derived editor then creates the frame.
    bool open(void* parentWindow) override;
    void close() override;
    // Redraws the frame's dirty views, unless called from inside doIdleStuff.
    // A host window larger than the editor's gets a backdrop of the
    // panel's right edge colour (host_backdrop.h), from the first redraw on.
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

    // The editor's size: the user's choice (userSizeChoice) wins; else the
    // host's content scale factor; else the desktop's; else 100 %.
    bool setContentScaleFactor(float factor) override;
    const ScaleFactor& getScale() const { return scale; }
    // Takes the size that the choices above give now. With the window open
    // the host is asked first to resize its own (requestHostResize); when it
    // refuses, the editor keeps its size and this answers false.
    bool updateScale();
    // Milliseconds: the frame's clock, or a steady clock without a frame.
    unsigned long getTicks() const;

protected:
public:
    // A click where no view takes it (where in panel pixels); the base does nothing.
    virtual void backgroundClicked(CDrawContext* /*context*/, const CPoint& /*where*/, long /*buttons*/) {}

protected:
    // Asks the host to give its window this size (window pixels), with rect
    // already at that size for a host that reads it meanwhile; true when it
    // did. A VST host is asked with audioMasterSizeWindow.
    virtual bool requestHostResize(CCoord width, CCoord height);
    // A percentage of kEditorSizes, or 0 for automatic; the base has no choice.
    virtual int userSizeChoice() const { return 0; }
    // The 100 % size; rect follows it at the current scale. An editor
    // that sets rect itself instead keeps 100 %.
    void setPanelSize(CCoord width, CCoord height);
    bool hasPanelSize() const { return panelWidth > 0 && panelHeight > 0; }
    // The height in panel pixels (rect's, for an editor that sets rect itself).
    CCoord getPanelHeight() const { return hasPanelSize() ? panelHeight : rect.bottom - rect.top; }
    // The scale the choices give now (the desktop read once, at open or
    // when first needed).
    ScaleFactor chosenScale();

    ERect rect{0, 0, 0, 0};
    CFrame* frame = nullptr;
    ScaleFactor scale;

private:
    VstInt32 knobMode = 0;
    bool inIdleStuff = false;
    unsigned long lastIdleTicks = 0;
    CCoord panelWidth = 0;
    CCoord panelHeight = 0;
    double hostScaleFactor = 0.0;
    double desktopFactor = -1.0;  // not read yet
    std::unique_ptr<HostBackdrop> backdrop;
    bool backdropTried = false;  // once per opening
};

}  // namespace VSTGUI

using VSTGUI::AEffGUIEditor;
