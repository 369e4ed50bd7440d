#include "platform/vstgui/chorizontalswitch.h"

#include <cmath>

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

// Counts below 1 are raised to 1, so the "minus one" terms in the methods below never turn
// negative.
CHorizontalSwitch::CHorizontalSwitch(const CRect& rect, CControlListener* reportTo, long controlTag, long frames,
                                     CCoord imageHeight, long positions, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, reportTo, controlTag, bitmap), subPixmaps(frames < 1 ? 1 : frames), heightOfOneImage(imageHeight),
      maxPositions(positions < 1 ? 1 : positions), offset(bitmapOffset) {
    defaultValue = 0.0f;
}

void CHorizontalSwitch::draw(CDrawContext* context) {
    if (background != nullptr && context != nullptr) {
        // Rounds to the nearest picture: 5 positions at value 0.75 give 3.5, cut to picture 3. The
        // clamp covers strips with fewer pictures than positions.
        long image = static_cast<long>(static_cast<float>(maxPositions - 1) * value + 0.5f);
        if (image < 0) {
            image = 0;
        } else if (image > subPixmaps - 1) {
            image = subPixmaps - 1;
        }
        const CPoint source{offset.x, offset.y + static_cast<CCoord>(image) * heightOfOneImage};
        if (transparencyEnabled) {
            background->drawTransparent(context, size, source);
        } else {
            background->draw(context, size, source);
        }
    }
    setDirty(false);
}

float CHorizontalSwitch::valueAtPosition(CCoord x) const {
    if (maxPositions < 2) {
        return 0.0f;
    }
    const CCoord width = background != nullptr && background->getWidth() > 0 ? background->getWidth() : size.width();
    if (width <= 0) {
        return 0.0f;
    }
    const double positionWidth = static_cast<double>(width) / static_cast<double>(maxPositions);
    // With 4 positions over 80 pixels each is 20 wide; 45 pixels in gives 2, hence 2/3. Dragging
    // past either end is clamped to 0 or 1.
    const double position = std::trunc(static_cast<double>(x - size.left) / positionWidth);
    const float v = static_cast<float>(position / static_cast<double>(maxPositions - 1));
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

void CHorizontalSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!mouseEnabled || context == nullptr) {
        return;
    }
    if (buttons == -1) {
        buttons = context->getMouseButtons();
    }
    if ((buttons & kLButton) == 0 || checkDefaultValue(context, buttons)) {
        return;
    }
    beginEdit();
    while (true) {
        value = valueAtPosition(where.x);
        if (isDirty()) {
            notifyValueChanged(context);
        }
        // Checked on each pass, after the listener has run; without a frame there is nothing to
        // poll.
        if (parentFrame == nullptr) {
            break;
        }
        parentFrame->doIdleStuff();
        // Compares the whole mask, so pressing or releasing a modifier ends the drag too. Both
        // exits reach endEdit().
        if (context->getMouseButtons() != buttons) {
            break;
        }
        context->getMouseLocation(where);
    }
    endEdit();
}

}  // namespace VSTGUI
