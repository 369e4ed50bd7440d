#include "cbitmap.h"

#include "cdrawcontext.h"
#include "shared_resource_pixels.h"

namespace VSTGUI {

CBitmap::CBitmap(long id) : resourceId(id), pixels(sharedResourcePixels(id)) {
    if (pixels == nullptr) {
        pixels = std::make_shared<const PixelSurface>();
    }
}

CBitmap::CBitmap(CCoord width, CCoord height)
    : pixels(std::make_shared<const PixelSurface>(width, height)) {}

CBitmap::CBitmap(PixelSurface picture)
    : pixels(std::make_shared<const PixelSurface>(std::move(picture))) {}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr || !isLoaded()) {
        return;
    }
    context->getSurface().copyFrom(*pixels, context->toSurface(rect), offset, context->getDeviceClip());
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr || !isLoaded()) {
        return;
    }
    context->getSurface().copyKeyedFrom(*pixels, context->toSurface(rect), offset, transparentColor,
                                        context->getDeviceClip());
}

} // namespace VSTGUI
