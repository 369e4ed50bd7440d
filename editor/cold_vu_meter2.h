// The gain-reduction meter: a needle over a bitmap of the meter face. The
// needle turns about a pivot below the meter window; each redraw composes face,
// needle and the panel patch under the window off screen and copies only the
// face rectangle to the window, so the needle is cut off at the window's edges.
#pragma once

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/ccontrol.h"
#include "platform/vstgui/scale_factor.h"

class COldVuMeter2 : public VSTGUI::CControl {
public:
    COldVuMeter2(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* faceBitmap,
                 VSTGUI::CBitmap* lowerPanelBitmap, const VSTGUI::CPoint& lowerPanelOrigin,
                 const VSTGUI::CPoint& needlePivot, float needleInnerRadius, float needleOuterRadius);
    ~COldVuMeter2() override;

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    const VSTGUI::CRect& getFaceRect() const { return faceRect; }

    // End points of the needle's line for offset (dx, dy), in window pixels
    // at `scale` (editor coordinates at 100 %), for the current value.
    VSTGUI::CPoint needlePoint(float radius, double dx, double dy,
                               const VSTGUI::ScaleFactor& scale = VSTGUI::ScaleFactor()) const;

    static constexpr VSTGUI::CColor kNeedleColor{170, 165, 160, 255};

private:
    VSTGUI::CBitmap* faceBitmap;
    VSTGUI::CRect faceRect;
    VSTGUI::CBitmap* lowerPanelBitmap;
    VSTGUI::CPoint lowerPanelOrigin;
    VSTGUI::CPoint needlePivot;
    float needleInnerRadius;
    float needleOuterRadius;
};
