#include "platform/vstgui/cbitmap.h"

#include "platform/vstgui/bitmap_resource.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/shared_resource_pixels.h"

namespace VSTGUI {

namespace {

const PixelSurface& emptySurface() {
    static const PixelSurface empty;
    return empty;
}

}  // namespace

// Asks only for the size, so making a bitmap does not decode it.
CBitmap::CBitmap(long id) : resourceId(id), size(bitmapResourceSize(id).value_or(CPoint())) {}

CBitmap::CBitmap(CCoord width, CCoord height) : unscaled(std::make_shared<const PixelSurface>(width, height)) {
    size = CPoint(unscaled->width(), unscaled->height());
}

CBitmap::CBitmap(PixelSurface pixels) : unscaled(std::make_shared<const PixelSurface>(std::move(pixels))) {
    size = CPoint(unscaled->width(), unscaled->height());
}

const PixelSurface& CBitmap::picture(const ScaleFactor& scale) const {
    if (!isLoaded()) {
        return emptySurface();
    }
    if (resourceId != 0 && !scale.isIdentity()) {
        // The percentage is remembered even when the lookup gave nothing, so repeated draws at a
        // size without its own picture do not search again.
        if (scaledPercent != scale.percent()) {
            scaled = sharedResourcePixels(scaledResourceId(resourceId, scale.percent()));
            scaledPercent = scale.percent();
        }
        if (scaled != nullptr) {
            return *scaled;
        }
    }
    if (unscaled == nullptr && resourceId != 0) {
        unscaled = sharedResourcePixels(resourceId);
    }
    return unscaled != nullptr ? *unscaled : emptySurface();
}

void CBitmap::keepOnlyPictureOf(const ScaleFactor& scale) {
    if (resourceId == 0) {
        return;  // a made bitmap has its one picture
    }
    if (scale.isIdentity()) {
        scaled.reset();
        scaledPercent = 0;
    } else if (scaled != nullptr && scaledPercent == scale.percent()) {
        // Reached only when a scaled picture is held. Without one, the 100 % pixels are what gets
        // drawn, and dropping them would leave the caller's reference dangling.
        unscaled.reset();
    }
}

template <typename Copy>
void CBitmap::drawWith(CDrawContext* context, const CRect& rect, const CPoint& offset, Copy copy) {
    if (context == nullptr || !isLoaded()) {
        return;
    }
    const ScaleFactor& scale = context->getScale();
    const PixelSurface& pixels = picture(scale);
    // After a change of size the other size's picture is no longer held
    // (never the one just taken).
    keepOnlyPictureOf(scale);
    const CRect dest = context->toSurface(rect);
    // The address tells which picture was taken. Any but the 100 % one is already in window
    // pixels, so only the offset is scaled; the enlarging copy gets the panel offset and the scale
    // instead.
    if (scale.isIdentity() || &pixels != unscaled.get()) {
        copy(pixels, dest, scale.toWindow(offset));
    } else {
        // only a 100 % picture exists: enlarged, without any keying
        context->getSurface().copyScaledFrom(pixels, dest, offset, scale, context->getDeviceClip());
    }
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    drawWith(context, rect, offset, [&](const PixelSurface& pixels, const CRect& dest, CPoint origin) {
        context->getSurface().copyFrom(pixels, dest, origin, context->getDeviceClip());
    });
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    drawWith(context, rect, offset, [&](const PixelSurface& pixels, const CRect& dest, CPoint origin) {
        context->getSurface().copyKeyedFrom(pixels, dest, origin, transparentColor, context->getDeviceClip());
    });
}

}  // namespace VSTGUI
