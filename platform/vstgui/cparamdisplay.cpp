#include "platform/vstgui/cparamdisplay.h"

#include <cstdio>
#include <string>

#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/text_fitting.h"

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* bitmap, long displayStyle)
    : CControl(rect, nullptr, 0, bitmap), style(displayStyle) {}

void CParamDisplay::displayText(char* text, std::size_t capacity) const {
    std::snprintf(text, capacity, "%.2f", static_cast<double>(value));
}

void CParamDisplay::drawField(CDrawContext* context, const char* text) {
    if (background != nullptr) {
        if (transparencyEnabled) {
            background->drawTransparent(context, size, backOffset);
        } else {
            background->draw(context, size, backOffset);
        }
    } else if (!transparencyEnabled) {
        // Reached only with no bitmap and transparency off; a transparent field without a bitmap
        // leaves what is behind it.
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if ((style & kNoFrame) == 0) {
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    if ((style & kNoTextStyle) != 0 || text == nullptr) {
        return;
    }
    // The font must be set before the text is fitted, because the width depends on it.
    context->setFont(fontId, 0, txtFace);
    // A text wider than the field shows its beginning and an ellipsis, not
    // a cut at both ends; one pixel stays free on either side.
    const std::string shown = fitTextToWidth(*context, text, size.width() - 2);
    // The shadow goes first, one pixel right and down, so the text lies over it.
    if ((style & kShadowText) != 0) {
        context->setFontColor(shadowColor);
        context->drawString(shown.c_str(), CRect(size).offset(1, 1), 0, horiAlign);
    }
    context->setFontColor(fontColor);
    context->drawString(shown.c_str(), size, 0, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (context != nullptr && (style & kNoDrawStyle) == 0) {
        char text[256] = {};
        displayText(text, sizeof text);
        drawField(context, text);
    }
    // Cleared even when nothing was drawn, so a kNoDrawStyle field doesn't stay dirty.
    setDirty(false);
}

}  // namespace VSTGUI
