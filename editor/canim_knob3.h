// The editor's film-strip knob: shows the frame nearest to its value, and is
// dragged linearly with a per-knob resolution (vertical movement counting
// double), Shift for finer steps, Ctrl+click or double-click to the default.
// Wheel and arrow keys are the toolkit knob's.
#pragma once

#include "platform/vstgui/canimknob.h"

class CAnimKnob3 : public VSTGUI::CAnimKnob {
public:
    CAnimKnob3(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* background,
               long frameCount, VSTGUI::CCoord frameHeight, const VSTGUI::CPoint& offset = VSTGUI::CPoint());
    ~CAnimKnob3() override = default;

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    // 1000 x scale pixels of movement sweep the range (4000 x scale with Shift).
    virtual void setDragScale(double scale) { dragScale = scale; }
    double getDragScale() const { return dragScale; }

    // The strip frame that draw shows for the current value.
    long frameIndex() const;

private:
    bool isDoubleClickAt(unsigned long ticks);
    float dragStep(long buttons) const;

    double dragScale = 1.0;
};
