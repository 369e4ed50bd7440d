// A drawing context with its own pixels, for composing a picture before it
// goes to the window in one copy.
#pragma once

#include "platform/vstgui/cdrawcontext.h"

namespace VSTGUI {

class COffscreenContext : public CDrawContext {
public:
    // width x height panel pixels at the frame's scale, cleared to
    // backgroundColor; sizes below 0 count as 0.
    COffscreenContext(CFrame* frame, CCoord width, CCoord height, const CColor& backgroundColor = kBlackCColor);
    ~COffscreenContext() override = default;

    // Plain copy (SRCCOPY) of this image, starting at srcOffset in its
    // pixels, into destRect of `dest` (dest adds its drawing offset and clips).
    void copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset = CPoint());
    // Copies srcRect of this image to `dest` at destOffset (dest adds its offset).
    void copyTo(CDrawContext* dest, const CRect& srcRect, const CPoint& destOffset = CPoint());

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }

private:
    CCoord width;
    CCoord height;
    PixelSurface pixels;
};

}  // namespace VSTGUI
