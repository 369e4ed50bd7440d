#include "platform/vstgui/coffscreencontext.h"

namespace VSTGUI {

// pixels is built from width and height, so both must stay declared before it in the class.
COffscreenContext::COffscreenContext(CFrame* owner, CCoord w, CCoord h, const CColor& backgroundColor)
    : CDrawContext(owner, nullptr), width(w > 0 ? w : 0), height(h > 0 ? h : 0),
      pixels(getScale().toWindow(width), getScale().toWindow(height), backgroundColor) {
    // The base was made before the pixels existed.
    surface = &pixels;
    resetClipRect();
}

void COffscreenContext::copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset) {
    if (dest == nullptr) {
        return;
    }
    dest->getSurface().copyFrom(pixels, dest->toSurface(destRect), getScale().toWindow(srcOffset),
                                dest->getDeviceClip());
}

void COffscreenContext::copyTo(CDrawContext* dest, const CRect& srcRect, const CPoint& destOffset) {
    if (dest == nullptr) {
        return;
    }
    // The target takes its size from srcRect.
    const CRect target(destOffset, CPoint(srcRect.width(), srcRect.height()));
    dest->getSurface().copyFrom(pixels, dest->toSurface(target), getScale().toWindow(srcRect.getTopLeft()),
                                dest->getDeviceClip());
}

}  // namespace VSTGUI
