// A switch of n positions side by side: shows sub-image trunc((n-1) v + 0.5)
// of a vertical strip; a click or drag at x selects the position under x.
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

class CHorizontalSwitch : public CControl {
public:
    CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                      long maxPositions, CBitmap* background, const CPoint& offset = CPoint());
    ~CHorizontalSwitch() override = default;

    void draw(CDrawContext* context) override;
    // Left button: Ctrl+click sets the default value; otherwise the value
    // follows v = trunc((x - left) / (bitmap width / n)) / (n - 1), clamped
    // to [0, 1], polled while the button state stays as it was at the click.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    long getSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    long getMaxPositions() const { return maxPositions; }
    // The value a click at x gives (the mapping above).
    float valueAtPosition(CCoord x) const;

protected:
    long subPixmaps;
    CCoord heightOfOneImage;
    long maxPositions;
    CPoint offset;
};

}  // namespace VSTGUI
