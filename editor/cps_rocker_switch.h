// The preset bar's previous/next rocker: a press on the left half steps to
// the previous program, on the right half to the next; the half under the
// mouse is outlined while the mouse rests over it.
#pragma once

#include "editor/cpreset_system_listener.h"
#include "platform/vstgui/crockerswitch.h"

class CPSRockerSwitch : public VSTGUI::CRockerSwitch {
public:
    static constexpr VSTGUI::CCoord kFrameHeight = 14;

    enum MouseOver { kOverNone = 0, kOverLeft = 1, kOverRight = 2 };

    CPSRockerSwitch(const VSTGUI::CRect& size, CPresetSystemListener* listener, long tag, VSTGUI::CBitmap* strip);
    ~CPSRockerSwitch() override = default;

    void draw(VSTGUI::CDrawContext* context) override;
    void mouse(VSTGUI::CDrawContext* context, VSTGUI::CPoint& where, long buttons = -1) override;

    // On: the half containing `where` (edges included) is outlined; a point
    // in neither keeps the state. Off: no half is.
    virtual void setHighlight(bool on, const VSTGUI::CPoint& where);

    int getMouseOver() const { return mouseOver; }
    // The strip frame that draw shows now.
    long frameIndex() const;

private:
    CPresetSystemListener* presetListener;
    int mouseOver = kOverNone;
    VSTGUI::CRect leftHalf;
    VSTGUI::CRect rightHalf;
};
