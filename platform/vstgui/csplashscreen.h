// A hotspot that shows a picture over the editor as the frame's modal view:
// a left click on it (edges included) opens the picture, a left click on
// the picture closes it again (unSplash). Value 1 while the picture is shown.
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

class CSplashScreen : public CControl {
public:
    // background: the picture; toDisplay: where it is shown; offset: where
    // in the picture drawing starts.
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
                  const CPoint& offset = CPoint());
    ~CSplashScreen() override;  // takes its own picture view down

    // The hotspot itself draws nothing (its picture is the modal view's).
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Inside the rectangle with all edges included, and only with the left
    // button (buttons -1: position only).
    bool hitTest(const CPoint& where, long buttons = -1) override;

    // Closes: value back to 0 (reporting valueChanged when it was not 0) and
    // takes down the picture view that this class itself opened, if any.
    virtual void unSplash(CDrawContext* context = nullptr);
    // Taken out of the frame: its own picture view goes too.
    void removed(CFrame* frame) override;

    const CRect& getDisplayRect() const { return toDisplay; }
    const CPoint& getOffset() const { return offset; }

protected:
    CRect toDisplay;
    CPoint offset;
    CView* splashView = nullptr;  // the picture view opened by this class
};

}  // namespace VSTGUI
