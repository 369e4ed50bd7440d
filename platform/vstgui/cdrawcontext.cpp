#include "cdrawcontext.h"

#include "cframe.h"
#include "text_renderer.h"

namespace VSTGUI {

CDrawContext::CDrawContext(CFrame* owner, PixelSurface* target) : frame(owner), surface(target) {
    resetClipRect();
}

void CDrawContext::resetClipRect() {
    deviceClip = surface != nullptr ? surface->bounds() : CRect();
}

void CDrawContext::setClipRect(const CRect& clip) {
    deviceClip = toSurface(clip);
    if (surface != nullptr) {
        deviceClip.bound(surface->bounds());
    } else {
        deviceClip = CRect();
    }
}

CRect CDrawContext::getClipRect() const {
    return CRect(deviceClip).offset(-offset.x, -offset.y);
}

void CDrawContext::moveTo(const CPoint& point) {
    penPosition = point;
}

void CDrawContext::lineTo(const CPoint& point) {
    if (surface != nullptr) {
        const CPoint from{penPosition.x + offset.x, penPosition.y + offset.y};
        const CPoint to{point.x + offset.x, point.y + offset.y};
        surface->line(from, to, frameColor, lineWidth, deviceClip);
    }
    penPosition = point;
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
    if (style != kDrawStroked) {
        surface->fill(device, fillColor, deviceClip);
    }
    if (style != kDrawFilled) {
        // The outline occupies the outermost pixels of the rectangle.
        const CColor c = frameColor;
        surface->fill(CRect(device.left, device.top, device.right, device.top + 1), c, deviceClip);
        surface->fill(CRect(device.left, device.bottom - 1, device.right, device.bottom), c, deviceClip);
        surface->fill(CRect(device.left, device.top, device.left + 1, device.bottom), c, deviceClip);
        surface->fill(CRect(device.right - 1, device.top, device.right, device.bottom), c, deviceClip);
    }
}

void CDrawContext::fillRect(const CRect& rect) {
    if (surface != nullptr) {
        surface->fill(toSurface(rect), fillColor, deviceClip);
    }
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color) {
    const CPoint device{point.x + offset.x, point.y + offset.y};
    if (surface != nullptr && deviceClip.pointInside(device)) {
        surface->setPixel(device.x, device.y, packPixel(color));
    }
}

CColor CDrawContext::getPoint(const CPoint& point) const {
    if (surface == nullptr) {
        return kBlackCColor;
    }
    return surface->color(point.x + offset.x, point.y + offset.y);
}

void CDrawContext::setFont(CFont font, long size, long style) {
    currentFont = font;
    fontSize = size > 0 ? size : standardFontSize(font);
    fontStyle = style;
}

void CDrawContext::drawString(const char* string, const CRect& rect, short opaque,
                              CHoriTxtAlign hAlign) {
    if (surface == nullptr) {
        return;
    }
    if (opaque != 0) {
        fillRect(rect);
    }
    if (string == nullptr) {
        return;
    }
    renderText(*surface, toSurface(rect), deviceClip, string, fontSize, fontStyle, fontColor, hAlign);
}

CCoord CDrawContext::getStringWidth(const char* string) {
    return measureText(string, fontSize, fontStyle);
}

long CDrawContext::getMouseButtons() {
    return frame != nullptr ? frame->getMouseButtons() : 0;
}

void CDrawContext::getMouseLocation(CPoint& where) {
    if (frame != nullptr) {
        frame->getMouseLocation(where);
    } else {
        where = CPoint();
    }
}

} // namespace VSTGUI
