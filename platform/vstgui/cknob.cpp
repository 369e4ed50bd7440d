#include "platform/vstgui/cknob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI {

namespace {
constexpr float kPixelsPerRange = 200.0f;
constexpr float kShiftFineness = 4.0f;
}  // namespace

CKnob::CKnob(const CRect& rect, CControlListener* reportTo, long controlTag, CBitmap* bitmap, CBitmap* handle,
             const CPoint& bitmapOffset)
    : CControl(rect, reportTo, controlTag, bitmap), offset(bitmapOffset),
      startAngle(static_cast<float>(5.0 * std::numbers::pi / 4.0)),
      rangeAngle(static_cast<float>(-3.0 * std::numbers::pi / 2.0)) {
    setHandleBitmap(handle);
}

CKnob::~CKnob() {
    if (handleBitmap != nullptr) {
        handleBitmap->forget();
    }
}

// The new bitmap is remembered before the old one is forgotten, so passing the bitmap already held
// can't drop its last reference in between. Null removes the handle, and draw then falls back to a
// line.
void CKnob::setHandleBitmap(CBitmap* bitmap) {
    if (bitmap != nullptr) {
        bitmap->remember();
    }
    if (handleBitmap != nullptr) {
        handleBitmap->forget();
    }
    handleBitmap = bitmap;
    setDirty();
}

void CKnob::draw(CDrawContext* context) {
    if (context == nullptr) {
        return;
    }
    if (background != nullptr) {
        if (transparencyEnabled) {
            background->drawTransparent(context, size, offset);
        } else {
            background->draw(context, size, offset);
        }
    }
    const float range = vmax - vmin;
    // An empty range puts the handle at the start angle instead of dividing by zero.
    const float normalized = range != 0.0f ? (value - vmin) / range : 0.0f;
    // With the default angles a normalized value of 0.5 gives 225 - 135 = 90 degrees, straight up.
    const double angle = startAngle + rangeAngle * std::clamp(normalized, 0.0f, 1.0f);
    const CPoint centre{size.left + size.width() / 2, size.top + size.height() / 2};
    // The tip stays 3 pixels inside the shorter side: a 40 x 40 knob gets radius 17. Very small
    // knobs get 0, not a negative radius.
    const double radius = std::max(0, std::min(size.width(), size.height()) / 2 - 3);
    // The angle counts with y up but panel y grows downwards, so the sine is subtracted.
    const CPoint tip{centre.x + static_cast<CCoord>(std::lround(radius * std::cos(angle))),
                     centre.y - static_cast<CCoord>(std::lround(radius * std::sin(angle)))};
    if (handleBitmap != nullptr) {
        const CCoord w = handleBitmap->getWidth();
        const CCoord h = handleBitmap->getHeight();
        // Right and bottom are built from left and top plus the full size, so an odd width
        // survives the halving: width 5 spans tip.x - 2 to tip.x + 3.
        const CRect place(tip.x - w / 2, tip.y - h / 2, tip.x - w / 2 + w, tip.y - h / 2 + h);
        handleBitmap->drawTransparent(context, place);
    } else {
        context->setFrameColor(colorHandle);
        context->setLineWidth(1);
        context->drawLine(centre, tip);
    }
    setDirty(false);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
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
    const float range = vmax - vmin;
    CPoint anchor = where;
    float startValue = value;
    bool fine = (buttons & kShift) != 0;
    while (true) {
        const long state = context->getMouseButtons();
        if ((state & kLButton) == 0) {
            break;
        }
        CPoint now;
        context->getMouseLocation(now);
        const bool nowFine = (state & kShift) != 0;
        if (nowFine != fine) {
            // A new resolution from here on, without a jump.
            fine = nowFine;
            anchor = now;
            startValue = value;
        }
        // With a range of 1, moving 50 pixels up adds 0.25, or 0.0625 with Shift.
        const float pixels = kPixelsPerRange * (fine ? kShiftFineness : 1.0f);
        const float movement = static_cast<float>((now.x - anchor.x) + (anchor.y - now.y));
        // Computed from the anchor, not from the last value, so rounding doesn't pile up and
        // overshoot must be undone: from 0.9 in a 0 to 1 range, 40 pixels up stops at 1, and the
        // value falls again only after 20 pixels back.
        value = startValue + movement * range / pixels;
        bounceValue();
        if (isDirty()) {
            notifyValueChanged(context);
        }
        if (parentFrame != nullptr) {
            parentFrame->doIdleStuff();
        }
    }
    endEdit();
}

void CKnob::stepValue(CDrawContext* context, float delta) {
    value += delta;
    bounceValue();
    if (isDirty()) {
        beginEdit();
        notifyValueChanged(context);
        endEdit();
    }
}

bool CKnob::onWheel(CDrawContext* context, const CPoint& /*where*/, float distance) {
    if (!mouseEnabled || context == nullptr) {
        return false;
    }
    const bool fine = (context->getMouseButtons() & kShift) != 0;
    stepValue(context, distance * wheelInc * (fine ? 0.1f : 1.0f));
    return true;
}

long CKnob::onKeyDown(VstKeyCode& keyCode) {
    float direction = 0.0f;
    switch (keyCode.virt) {
        case kVKeyUp:
        case kVKeyRight: direction = 1.0f; break;
        case kVKeyDown:
        case kVKeyLeft: direction = -1.0f; break;
        default: return -1;
    }
    // Tested after the key switch; either way -1 tells the caller that the key was not used.
    if (!mouseEnabled) {
        return -1;
    }
    const bool fine = (keyCode.modifier & kKeyModifierShift) != 0;
    if (parentFrame != nullptr) {
        // A key press brings no drawing context, so one is made on the frame's surface for the
        // report.
        CDrawContext context(parentFrame, &parentFrame->getSurface());
        stepValue(&context, direction * wheelInc * (fine ? 0.1f : 1.0f));
    } else {
        stepValue(nullptr, direction * wheelInc * (fine ? 0.1f : 1.0f));
    }
    return 1;
}

}  // namespace VSTGUI
