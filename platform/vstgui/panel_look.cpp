#include "platform/vstgui/panel_look.h"

namespace VSTGUI {

void drawPanelButton(CDrawContext& context, const CRect& rect, const char* label, bool isDefault) {
    context.setFillColor(panel::kButton);
    context.setFrameColor(isDefault ? panel::kHighlight : panel::kFrame);
    context.drawRect(rect, kDrawFilledAndStroked);
    context.setFontColor(panel::kText);
    context.drawString(label, rect, 0, kCenterText);
}

}  // namespace VSTGUI
