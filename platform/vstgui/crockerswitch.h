// A rocker: -1 while its left (or top) half is pressed, +1 while its right
// (or bottom) half is, 0 at rest. Shows sub-image value + 1 of its strip.
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

constexpr long kHorizontal = 1;
constexpr long kVertical = 2;

class CRockerSwitch : public CControl {
public:
    CRockerSwitch(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                  const CPoint& offset = CPoint(), long style = kHorizontal);
    ~CRockerSwitch() override = default;

    void draw(CDrawContext* context) override;
    // Left button: value -1 or +1 by the half under the pointer, reported,
    // held while the button stays down, then back to 0 and reported again.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }
    long getStyle() const { return style; }

protected:
    CCoord heightOfOneImage;
    CPoint offset;
    long style;
};

}  // namespace VSTGUI
