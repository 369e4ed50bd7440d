// A push button: value 1 while pressed with the pointer over it, 0 after
// release; reports each change. Sub-image 0 at rest, 1 pressed.
#pragma once

#include "platform/vstgui/ccontrol.h"

namespace VSTGUI {

class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint());
    ~CKickButton() override = default;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }

protected:
    CCoord heightOfOneImage;
    CPoint offset;
};

}  // namespace VSTGUI
