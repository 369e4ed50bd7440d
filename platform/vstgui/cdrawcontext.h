// Drawing onto a pixel surface: the frame's back buffer (made by the frame
// for each redraw and each mouse event) or an offscreen image.
//
// Coordinates passed to every drawing call are view coordinates in panel
// pixels; the context adds its drawing offset (`offset`, (0,0) for the
// frame's own contexts), maps the result onto surface pixels at its scale
// (the frame's size: 100 %, 150 % or 200 %) and then clips to its clip
// rectangle in surface pixels. Pen widths and font sizes grow with the scale.
//
// The mouse queries ask the frame's window shell for the live state; modal
// mouse loops of the controls poll them, which also lets the shell deliver
// pending window events (and, headless, steps through the mouse script).
#pragma once

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cfont.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/creferencecounter.h"
#include "platform/vstgui/pixel_surface.h"
#include "platform/vstgui/scale_factor.h"

namespace VSTGUI {

class CFrame;

enum CLineStyle { kLineSolid = 0, kLineOnOffDash };
enum CDrawMode { kCopyMode = 0, kOrMode, kXorMode, kAntialias };
enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

class CDrawContext : public CReferenceCounter {
public:
    // Draws onto `target`, which must outlive the context, at the frame's
    // scale; frame may be null (then the mouse queries answer "no buttons"
    // at (0,0), and the scale is 100 % until set).
    CDrawContext(CFrame* frame, PixelSurface* target);
    ~CDrawContext() override = default;

    // Lines, in the frame colour and line width; end points left out as GDI does.
    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    void drawLine(const CPoint& from, const CPoint& to);
    void getLoc(CPoint& where) const { where = penPosition; }

    // Outline in the frame colour on the rectangle's outer pixels, fill in
    // the fill colour; right and bottom are outside as everywhere.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect);
    void drawPoint(const CPoint& point, const CColor& color);
    CColor getPoint(const CPoint& point) const;

    void setLineWidth(CCoord width) { lineWidth = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setLineStyle(CLineStyle style) { lineStyle = style; }
    CLineStyle getLineStyle() const { return lineStyle; }
    void setDrawMode(CDrawMode mode) { drawMode = mode; }
    CDrawMode getDrawMode() const { return drawMode; }

    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }

    // size 0 (or less) takes the size of the font table.
    void setFont(CFont font, long size = 0, long style = 0);
    CFont getFont() const { return currentFont; }
    long getFontSize() const { return fontSize; }

    // One line of text in the font colour, vertically centred in rect;
    // kLeftText and kRightText keep one pixel from the edge. opaque != 0
    // fills rect with the fill colour first. Text is clipped to rect.
    void drawString(const char* string, const CRect& rect, short opaque = 0, CHoriTxtAlign hAlign = kCenterText);
    CCoord getStringWidth(const char* string);

    // Logical buttons and modifiers (kLButton, kShift, ...) right now.
    long getMouseButtons();
    // Pointer position in frame coordinates (panel pixels).
    void getMouseLocation(CPoint& where);

    void setOffset(const CPoint& newOffset) { offset = newOffset; }
    const CPoint& getOffset() const { return offset; }

    // In view coordinates (the offset is added); limited to the surface.
    void setClipRect(const CRect& clip);
    CRect getClipRect() const;
    void resetClipRect();

    CFrame* getFrame() const { return frame; }
    PixelSurface& getSurface() { return *surface; }
    const PixelSurface& getSurface() const { return *surface; }

    // Surface pixels of a rectangle and a point given in view coordinates.
    CRect toSurface(const CRect& rect) const { return scale.toWindow(CRect(rect).offset(offset.x, offset.y)); }
    CPoint toSurface(const CPoint& point) const { return scale.toWindow(CPoint(point).offset(offset.x, offset.y)); }
    const ScaleFactor& getScale() const { return scale; }
    void setScale(const ScaleFactor& newScale) {
        scale = newScale;
        resetClipRect();
    }
    // A line between two points given in surface pixels (no offset, no
    // scaling), in the frame colour, `width` surface pixels wide, clipped.
    void drawSurfaceLine(const CPoint& from, const CPoint& to, CCoord width);
    // Device clip rectangle in surface pixels.
    const CRect& getDeviceClip() const { return deviceClip; }

    CPoint offset;  // drawing offset, added to all coordinates

protected:
    CFrame* frame;
    PixelSurface* surface;

private:
    ScaleFactor scale;
    CRect deviceClip;
    CPoint penPosition;
    CCoord lineWidth = 1;
    CLineStyle lineStyle = kLineSolid;
    CDrawMode drawMode = kCopyMode;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kBlackCColor;
    CFont currentFont = kNormalFont;
    long fontSize = 12;
    long fontStyle = 0;
};

}  // namespace VSTGUI
