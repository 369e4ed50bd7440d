// A knob shown as one frame of a vertical film strip (frame i at y = i x
// heightOfOneImage): frame trunc(value x (subPixmaps - 1)), or counted from
// the other end when inverted. Mouse, wheel and keys are the knob's.
#pragma once

#include "platform/vstgui/cknob.h"

namespace VSTGUI {

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint());
    ~CAnimKnob() override = default;

    void draw(CDrawContext* context) override;

    void setInverseBitmap(bool inverse) { inverseBitmap = inverse; }
    bool getInverseBitmap() const { return inverseBitmap; }
    long getSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    long subPixmaps;
    CCoord heightOfOneImage;
    bool inverseBitmap = false;
};

}  // namespace VSTGUI
