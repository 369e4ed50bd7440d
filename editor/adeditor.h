// The plug-in's editor: the 400 x 309 panel with the Process switch, the
// Time, Compression, Output and Ratio knobs, the gain-reduction meter, the
// about hotspot and (from its base) the preset bar. Control movements become
// automated parameter changes; parameter changes from the host move the
// controls; every idle call feeds the meter.
#pragma once

#include "editor/cpreset_system_editor.h"

class CAbout;
class CAnimKnob3;
class COldVuMeter2;

namespace VSTGUI {
class CBitmap;
class CHorizontalSwitch;
}  // namespace VSTGUI

class ADEditor : public CPresetSystemEditor {
public:
    enum Tag : long {
        kAboutTag = 13,
        kMeterTag = 14,
    };

    // The parameter controls' tags are the parameter indices. effect: the VST
    // effect this becomes the editor of, or null where there is none (the
    // LV2 UI); controller: what the editor shows and drives.
    ADEditor(AudioEffect* effect, EditorController* controller);
    ~ADEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;
    // A knob's drag, to the controller.
    void beginEdit(VstInt32 index) override;
    void endEdit(VstInt32 index) override;
    void valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) override;

    // Puts the needle to rest (the effect's suspend calls this).
    virtual void resetMeter();

    // The user's size: 100, 150, 200 or 0 for automatic; a new choice is
    // applied at once and, unless told otherwise, kept for every instance.
    // A host that refuses the new size leaves the old choice in place.
    int getSizeChoice() const { return sizeChoice; }
    virtual void setSizeChoice(int percent, bool keepForEveryInstance = true);

    VSTGUI::CHorizontalSwitch* getProcessSwitch() const { return processSwitch; }
    CAnimKnob3* getKnob(long tag) const;
    COldVuMeter2* getGainMeter() const { return gainMeter; }
    CAbout* getAboutBox() const { return aboutBox; }

protected:
    // The compressor's smoothed gain, 1.0 for no reduction.
    virtual double currentMeterGain() const;
    int userSizeChoice() const override { return sizeChoice; }
    // A right click on the background opens the size menu.
    void backgroundClicked(VSTGUI::CDrawContext* context, const VSTGUI::CPoint& where, long buttons) override;

private:
    void releasePanel();

    // Held while the window is open.
    VSTGUI::CBitmap* panelBitmap = nullptr;
    int sizeChoice = 0;
    bool sizeChoiceIsOwn = false;  // set for this editor only, not read from the store
    VSTGUI::CHorizontalSwitch* processSwitch = nullptr;
    CAnimKnob3* ratioKnob = nullptr;
    CAnimKnob3* outputKnob = nullptr;
    CAnimKnob3* compressionKnob = nullptr;
    CAnimKnob3* timeKnob = nullptr;
    COldVuMeter2* gainMeter = nullptr;
    CAbout* aboutBox = nullptr;
};
