#include "cbitmap.h"

#include "bitmap_resource.h"
#include "cdrawcontext.h"

namespace VSTGUI {

CBitmap::CBitmap(long id) : resourceId(id) {
    if (auto loaded = loadBitmapResource(id)) {
        pixels = std::move(*loaded);
    }
}

CBitmap::CBitmap(CCoord width, CCoord height) : pixels(width, height) {}

CBitmap::CBitmap(PixelSurface picture) : pixels(std::move(picture)) {}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr || !isLoaded()) {
        return;
    }
    context->getSurface().copyFrom(pixels, context->toSurface(rect), offset, context->getDeviceClip());
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr || !isLoaded()) {
        return;
    }
    context->getSurface().copyKeyedFrom(pixels, context->toSurface(rect), offset, transparentColor,
                                        context->getDeviceClip());
}

} // namespace VSTGUI
