// A picture for the controls: loaded from the module's bitmap resources by
// number, or made from pixels. Reference counted; drawing copies an area of
// the picture, starting at an offset inside it, into a rectangle of a context.
// Sizes and offsets are panel pixels; a resource bitmap draws its picture of
// the context's size (painted for that size), decoded when first drawn, and
// bitmaps of the same resource share one set of decoded pixels per size.
#pragma once

#include <memory>

#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/creferencecounter.h"
#include "platform/vstgui/pixel_surface.h"
#include "platform/vstgui/scale_factor.h"

namespace VSTGUI {

class CDrawContext;

// Pixels of this colour are left out by drawTransparent.
constexpr CColor kDefaultTransparentColor = kMagentaCColor;  // 255, 0, 255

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
    virtual void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());

    // The size in panel pixels (the 100 % picture's).
    CCoord getWidth() const { return size.x; }
    CCoord getHeight() const { return size.y; }
    bool isLoaded() const { return size.x > 0 && size.y > 0; }
    long getResourceId() const { return resourceId; }

    void setTransparentColor(const CColor& color) { transparentColor = color; }
    CColor getTransparentColor() const { return transparentColor; }

    // The 100 % picture.
    const PixelSurface& getSurface() const { return picture(ScaleFactor()); }
    // The picture drawn at `scale`: the resource's own for that size, else
    // the 100 % picture (then drawn enlarged pixel by pixel).
    const PixelSurface& picture(const ScaleFactor& scale) const;

private:
    // Lets go of the pictures of other sizes than this one.
    void keepOnlyPictureOf(const ScaleFactor& scale);
    template <typename Copy>
    void drawWith(CDrawContext* context, const CRect& rect, const CPoint& offset, Copy copy);

    long resourceId = 0;
    CPoint size;
    // Decoded on first use; for made bitmaps only `unscaled` is set.
    mutable std::shared_ptr<const PixelSurface> unscaled;
    mutable std::shared_ptr<const PixelSurface> scaled;
    mutable int scaledPercent = 0;
    CColor transparentColor = kDefaultTransparentColor;
};

}  // namespace VSTGUI
