#include "editor/cold_vu_meter2.h"

#include "platform/vstgui/ccontrollistener.h"
#include "platform/vstgui/coffscreencontext.h"

#include <cmath>
#include <numbers>

using namespace VSTGUI;

namespace {

// The offscreen image spans the editor and the patch below the meter window.
constexpr CCoord kOffscreenWidth = 400;
constexpr CCoord kOffscreenHeight = 340;

// Offsets of the needle's lines: four make it two pixels wide, the last runs along its middle.
constexpr double kLineOffsets[5][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};

}  // namespace

COldVuMeter2::COldVuMeter2(const CRect& size, CControlListener* listener, long tag, CBitmap* faceBitmap,
                           CBitmap* lowerPanelBitmap, const CPoint& lowerPanelOrigin, const CPoint& needlePivot,
                           float needleInnerRadius, float needleOuterRadius)
    : CControl(size, listener, tag, nullptr), faceBitmap(faceBitmap), lowerPanelBitmap(lowerPanelBitmap),
      lowerPanelOrigin(lowerPanelOrigin), needlePivot(needlePivot), needleInnerRadius(needleInnerRadius),
      needleOuterRadius(needleOuterRadius) {
    // Either bitmap may be null. The meter holds its own reference to each, returned in the
    // destructor, so the caller can drop its own after construction.
    if (faceBitmap)
        faceBitmap->remember();
    if (lowerPanelBitmap)
        lowerPanelBitmap->remember();
    const CPoint faceSize = faceBitmap ? CPoint(faceBitmap->getWidth(), faceBitmap->getHeight()) : CPoint();
    // The face keeps the bitmap's size, which may differ from the control's rectangle.
    faceRect = CRect(size.getTopLeft(), faceSize);
    value = 0.0f;
}

COldVuMeter2::~COldVuMeter2() {
    if (faceBitmap)
        faceBitmap->forget();
    if (lowerPanelBitmap)
        lowerPanelBitmap->forget();
}

CPoint COldVuMeter2::needlePoint(float radius, double dx, double dy, const ScaleFactor& scale) const {
    const double pi = std::numbers::pi;
    // The needle sweeps from 120 degrees at value 0 to 60 at value 1, upright at 0.5. With the
    // pivot at (200, 155) and radius 86, an upright needle ends at (200, 69); the sine is
    // subtracted because y grows downwards.
    const double angle = (120.0 / 180.0) * pi - (pi * 60.0 / 180.0) * value;
    const double c = std::cos(angle), s = std::sin(angle);
    // computed at the window's own resolution, so the needle moves as finely at every size
    const double f = scale.factor();
    return CPoint(static_cast<CCoord>(std::trunc(f * (needlePivot.x + dx + radius * c))),
                  static_cast<CCoord>(std::trunc(f * (needlePivot.y + dy - radius * s))));
}

void COldVuMeter2::draw(CDrawContext* context) {
    COffscreenContext offscreen(getFrame(), kOffscreenWidth, kOffscreenHeight, kBlackCColor);
    if (faceBitmap)
        faceBitmap->draw(&offscreen, faceRect);

    offscreen.setFrameColor(kNeedleColor);
    offscreen.setLineStyle(kLineSolid);
    const ScaleFactor& scale = offscreen.getScale();
    // The end points are already scaled, so the pen width has to be scaled to match.
    const CCoord pen = scale.scaleLength(1);
    for (const auto& offset : kLineOffsets)
        offscreen.drawSurfaceLine(needlePoint(needleInnerRadius, offset[0], offset[1], scale),
                                  needlePoint(needleOuterRadius, offset[0], offset[1], scale), pen);

    // hides whatever part of the needle lies below the window
    if (lowerPanelBitmap)
        lowerPanelBitmap->draw(
            &offscreen, CRect(lowerPanelOrigin, CPoint(lowerPanelBitmap->getWidth(), lowerPanelBitmap->getHeight())));

    offscreen.copyFrom(context, faceRect, faceRect.getTopLeft());
    setDirty(false);
}

void COldVuMeter2::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
    if (!getMouseEnabled())
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    // A click reports the meter to the listener but leaves its value alone.
    if ((buttons & kLButton) && listener)
        listener->valueChanged(context, this);
}
