// A memory button of the preset bar (store or recall A or B): acts once, at
// the press, and shows pressed until the mouse button is released. Its
// value never changes.
#pragma once

#include "platform/vstgui/conoffbutton.h"

class CPSOnOffButton : public VSTGUI::COnOffButton {
public:
    CPSOnOffButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* strip);
    ~CPSOnOffButton() override = default;

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    // Marks the button for redraw when the flag changes.
    virtual void setHighlight(bool on);

    bool isHighlighted() const { return highlight; }
    bool isPressed() const { return pressed; }
    bool isActive() const { return active; }
    long frameIndex() const;

private:
    bool highlight = false;
    bool active = true;
    bool pressed = false;
};
