// The look the windows of our own share (the pop-up list, the file chooser,
// the message window): one palette and one push button.
#pragma once

#include <cmath>

#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/cgeometry.h"

namespace VSTGUI {

namespace panel {
constexpr CColor kBackground{236, 236, 236, 255};
constexpr CColor kField{255, 255, 255, 255};
constexpr CColor kText{0, 0, 0, 255};
constexpr CColor kHighlight{49, 106, 197, 255};
constexpr CColor kHighlightText{255, 255, 255, 255};
constexpr CColor kFrame{120, 120, 120, 255};
constexpr CColor kButton{250, 250, 250, 255};
constexpr long kFontSize = 13;  // at 100 %
// A push button's size at 100 %.
constexpr CCoord kButtonWidth = 84;
constexpr CCoord kButtonHeight = 24;
}  // namespace panel

// A length at 100 % in pixels at `scale`.
inline CCoord scaledPixels(CCoord pixels, double scale) { return static_cast<CCoord>(std::lround(pixels * scale)); }

// A push button with its label centred; the default button (the one Enter
// presses) has a frame in the highlight colour.
void drawPanelButton(CDrawContext& context, const CRect& rect, const char* label, bool isDefault);

}  // namespace VSTGUI
