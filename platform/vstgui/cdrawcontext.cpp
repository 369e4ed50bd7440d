#include "platform/vstgui/cdrawcontext.h"

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/text_renderer.h"

namespace VSTGUI {

CDrawContext::CDrawContext(CFrame* owner, PixelSurface* target)
    : frame(owner), surface(target), scale(owner != nullptr ? owner->getScale() : ScaleFactor()) {
    resetClipRect();
}

void CDrawContext::resetClipRect() { deviceClip = surface != nullptr ? surface->bounds() : CRect(); }

// Replaces the earlier clip rather than narrowing it, so a caller that wants a nested clip must
// combine the two itself.
void CDrawContext::setClipRect(const CRect& clip) {
    deviceClip = toSurface(clip);
    if (surface != nullptr) {
        deviceClip.bound(surface->bounds());
    } else {
        deviceClip = CRect();
    }
}

// The drawing offset is taken off again because toSurface adds it, so the result is in the
// coordinates that setClipRect takes.
CRect CDrawContext::getClipRect() const { return scale.toPanelCovering(deviceClip).offset(-offset.x, -offset.y); }

void CDrawContext::moveTo(const CPoint& point) { penPosition = point; }

void CDrawContext::lineTo(const CPoint& point) {
    if (surface != nullptr) {
        surface->line(toSurface(penPosition), toSurface(point), frameColor, scale.scaleLength(lineWidth), deviceClip);
    }
    // The pen moves even without a surface, so a chain of lineTo calls keeps its position.
    penPosition = point;
}

void CDrawContext::drawSurfaceLine(const CPoint& from, const CPoint& to, CCoord width) {
    if (surface != nullptr) {
        surface->line(from, to, frameColor, width, deviceClip);
    }
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    moveTo(from);
    lineTo(to);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    if (surface == nullptr || rect.isEmpty()) {
        return;
    }
    const CRect device = toSurface(rect);
    // The fill comes first so that the outline, painted over its edge, stays visible when a style
    // asks for both.
    if (style != kDrawStroked) {
        surface->fill(device, fillColor, deviceClip);
    }
    if (style != kDrawFilled) {
        // The outline occupies the outermost panel pixels of the rectangle.
        const CColor c = frameColor;
        const CCoord w = scale.scaleLength(1);
        surface->fill(CRect(device.left, device.top, device.right, device.top + w), c, deviceClip);
        surface->fill(CRect(device.left, device.bottom - w, device.right, device.bottom), c, deviceClip);
        surface->fill(CRect(device.left, device.top, device.left + w, device.bottom), c, deviceClip);
        surface->fill(CRect(device.right - w, device.top, device.right, device.bottom), c, deviceClip);
    }
}

void CDrawContext::fillRect(const CRect& rect) {
    if (surface != nullptr) {
        surface->fill(toSurface(rect), fillColor, deviceClip);
    }
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color) {
    if (surface != nullptr) {
        surface->fill(toSurface(CRect(point, CPoint(1, 1))), color, deviceClip);
    }
}

CColor CDrawContext::getPoint(const CPoint& point) const {
    if (surface == nullptr) {
        return kBlackCColor;
    }
    const CPoint device = toSurface(point);
    // Reads the surface directly, so the clip has no influence on the result.
    return surface->color(device.x, device.y);
}

void CDrawContext::setFont(CFont font, long size, long style) {
    currentFont = font;
    // A size of zero or less selects the font's standard size.
    fontSize = size > 0 ? size : standardFontSize(font);
    fontStyle = style;
}

void CDrawContext::drawString(const char* string, const CRect& rect, short opaque, CHoriTxtAlign hAlign) {
    if (surface == nullptr) {
        return;
    }
    // Done before the null test, so an opaque call without a string still clears its rectangle.
    if (opaque != 0) {
        fillRect(rect);
    }
    if (string == nullptr) {
        return;
    }
    // The renderer keeps one window pixel from the edge for left and right
    // alignment; the rest of one panel pixel is taken off here.
    CRect device = toSurface(rect);
    // Where a panel pixel is two window pixels wide, this is 1, which with the renderer's own
    // pixel makes one whole panel pixel. Centred text needs no inset.
    const CCoord inset = scale.scaleLength(1) - 1;
    if (hAlign == kLeftText) {
        device.left += inset;
    } else if (hAlign == kRightText) {
        device.right -= inset;
    }
    renderText(*surface, device, deviceClip, string, scale.scaleLength(static_cast<CCoord>(fontSize)), fontStyle,
               fontColor, hAlign);
}

CCoord CDrawContext::getStringWidth(const char* string) {
    // In panel pixels, rounded up, of the text as drawn at this scale.
    const CCoord drawn = measureText(string, scale.scaleLength(static_cast<CCoord>(fontSize)), fontStyle);
    // Adding percent - 1 before dividing rounds up, so the width is not reported too small: 31
    // window pixels at 150 % give (3100 + 149) / 150 = 21. The product is formed in long long to
    // keep it from overflowing.
    return static_cast<CCoord>((static_cast<long long>(drawn) * 100 + scale.percent() - 1) / scale.percent());
}

long CDrawContext::getMouseButtons() { return frame != nullptr ? frame->getMouseButtons() : 0; }

void CDrawContext::getMouseLocation(CPoint& where) {
    if (frame != nullptr) {
        frame->getMouseLocation(where);
    } else {
        where = CPoint();
    }
}

}  // namespace VSTGUI
