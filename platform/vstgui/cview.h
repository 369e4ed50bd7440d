// The base of everything a frame shows: a rectangle in frame coordinates, an
// optional background bitmap and a dirty mark that the frame's idle redraw
// reads and clears.
#pragma once

#include "platform/vst/aeffect.h"
#include "platform/vstgui/cgeometry.h"
#include "platform/vstgui/creferencecounter.h"

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;  // releases the background bitmap

    // Draws the background bitmap (if any) into the view rectangle, then
    // clears the dirty mark.
    virtual void draw(CDrawContext* context);
    // A click: `where` in frame coordinates; buttons -1 means "read them
    // from context->getMouseButtons()".
    virtual void mouse(CDrawContext* context, CPoint& where, long buttons = -1);
    // A wheel turn of `distance` notches (positive away from the user);
    // answers true when the view used it.
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);
    // Key strokes to the focus view or the view under the mouse; 1 when used, -1 when not.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);

    // Does a click at `where` with these buttons belong to this view? The
    // base: inside the mouseable area, right and bottom edge excluded.
    virtual bool hitTest(const CPoint& where, long buttons = -1);

    virtual void setDirty(bool dirty = true) { dirtyMark = dirty; }
    virtual bool isDirty() const { return dirtyMark; }

    virtual void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool transparent) { transparencyEnabled = transparent; }
    bool getTransparency() const { return transparencyEnabled; }
    virtual void setVisible(bool show) { visible = show; }
    bool isVisible() const { return visible; }

    // Takes a reference on the new bitmap, releases the old one; null clears it.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    virtual void setViewSize(const CRect& rect);
    void getViewSize(CRect& rect) const { rect = size; }
    const CRect& getViewSize() const { return size; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    void getMouseableArea(CRect& rect) const { rect = mouseableArea; }
    const CRect& getMouseableArea() const { return mouseableArea; }

    // Called by the frame when the view is added and removed.
    virtual void attached(CFrame* frame) { parentFrame = frame; }
    virtual void removed(CFrame* frame);
    CFrame* getFrame() const { return parentFrame; }

    // Keyboard focus: the frame tells the view when it gets and loses it.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

protected:
    CRect size;
    CRect mouseableArea;
    CFrame* parentFrame = nullptr;
    CBitmap* background = nullptr;
    bool dirtyMark = true;  // a new view is drawn at the first idle
    bool mouseEnabled = true;
    bool transparencyEnabled = false;
    bool visible = true;
};

}  // namespace VSTGUI
