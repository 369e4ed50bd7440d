// A picture for the controls: loaded from the module's bitmap resources by
// number, or made from pixels. Reference counted; drawing copies an area of
// the picture, starting at an offset inside it, into a rectangle of a context.
// Bitmaps of the same resource share one set of decoded pixels.
#pragma once

#include <memory>

#include "cgeometry.h"
#include "creferencecounter.h"
#include "pixel_surface.h"

namespace VSTGUI {

class CDrawContext;

// Pixels of this colour are left out by drawTransparent.
constexpr CColor kDefaultTransparentColor = kMagentaCColor; // 255, 0, 255

class CBitmap : public CReferenceCounter {
public:
    // From a bitmap resource number. An unknown number gives an empty bitmap
    // (isLoaded() false, size 0 x 0) that draws nothing.
    explicit CBitmap(long resourceId);
    // An offscreen picture of the given size, filled with black.
    CBitmap(CCoord width, CCoord height);
    explicit CBitmap(PixelSurface pixels);
    ~CBitmap() override = default;

    // Copies the area at `offset` inside the picture into `rect` of the
    // context (which adds its drawing offset), opaque.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    // As draw, leaving out pixels of the transparent colour.
    virtual void drawTransparent(CDrawContext* context, const CRect& rect,
                                 const CPoint& offset = CPoint());

    CCoord getWidth() const { return pixels->width(); }
    CCoord getHeight() const { return pixels->height(); }
    bool isLoaded() const { return !pixels->empty(); }
    long getResourceId() const { return resourceId; }

    void setTransparentColor(const CColor& color) { transparentColor = color; }
    CColor getTransparentColor() const { return transparentColor; }

    const PixelSurface& getSurface() const { return *pixels; }

private:
    long resourceId = 0;
    std::shared_ptr<const PixelSurface> pixels; // never null
    CColor transparentColor = kDefaultTransparentColor;
};

} // namespace VSTGUI
