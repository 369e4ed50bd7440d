#include "platform/vstgui/canimknob.h"

#include "platform/vstgui/cbitmap.h"

namespace VSTGUI {

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* reportTo, long controlTag, long frames, CCoord imageHeight,
                     CBitmap* bitmap, const CPoint& bitmapOffset)
    : CKnob(rect, reportTo, controlTag, bitmap, nullptr, bitmapOffset), subPixmaps(frames < 1 ? 1 : frames),
      heightOfOneImage(imageHeight) {}

void CAnimKnob::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        const float range = vmax - vmin;
        const float normalized = range != 0.0f ? (value - vmin) / range : 0.0f;
        // Truncation picks the lower frame: with 64 frames, 0.5 x 63 = 31.5 gives frame 31. Values
        // under the minimum give frame 0, those over the maximum are capped below.
        long frame = normalized > 0.0f ? static_cast<long>(normalized * static_cast<float>(subPixmaps - 1)) : 0;
        if (frame > subPixmaps - 1) {
            frame = subPixmaps - 1;
        }
        if (inverseBitmap) {
            frame = subPixmaps - 1 - frame;
        }
        const CPoint source{offset.x, offset.y + static_cast<CCoord>(frame) * heightOfOneImage};
        if (transparencyEnabled) {
            background->drawTransparent(context, size, source);
        } else {
            background->draw(context, size, source);
        }
    }
    // Done even when nothing was drawn, otherwise a knob without a bitmap would stay dirty.
    setDirty(false);
}

}  // namespace VSTGUI
