// A toggle: a left click flips the value between 0 and 1 and reports it.
// The bitmap holds two sub-images of half its height: off above, on below.
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);
    ~COnOffButton() override = default;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    long getStyle() const { return style; }

protected:
    long style;
};

}  // namespace VSTGUI
