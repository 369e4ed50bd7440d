// A rotary control: a background bitmap with a handle line drawn on it. A
// drag moves the value linearly, 200 pixels (up or right) for the whole
// range, or 4 times finer with Shift; the wheel and the arrow keys step it
// by wheelInc (a tenth of that with Shift).
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle = nullptr,
          const CPoint& offset = CPoint());
    ~CKnob() override;  // releases the handle bitmap

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    virtual void setHandleBitmap(CBitmap* bitmap);
    CBitmap* getHandleBitmap() const { return handleBitmap; }
    virtual void setColorHandle(const CColor& color) { colorHandle = color; }
    CColor getColorHandle() const { return colorHandle; }
    // Angle of value 0 and the sweep to value 1, in radians, counter-clockwise
    // from the positive x axis (y up); the default runs from 225 degrees to -45.
    virtual void setStartAngle(float angle) { startAngle = angle; }
    float getStartAngle() const { return startAngle; }
    virtual void setRangeAngle(float angle) { rangeAngle = angle; }
    float getRangeAngle() const { return rangeAngle; }
    const CPoint& getOffset() const { return offset; }

protected:
    // Changes the value by delta (clamped) and reports it between beginEdit
    // and endEdit if that made the control dirty.
    void stepValue(CDrawContext* context, float delta);

    CPoint offset;
    CBitmap* handleBitmap = nullptr;
    CColor colorHandle = kWhiteCColor;
    float startAngle;
    float rangeAngle;
};

}  // namespace VSTGUI
