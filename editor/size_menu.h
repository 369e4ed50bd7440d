// The size menu of the panel's background: Automatic, 100 %, 150 %, 200 %,
// the current choice checked, popped up where the user clicked.
#pragma once

#include "platform/vstgui/cgeometry.h"

namespace VSTGUI {
class CDrawContext;
class CFrame;
}  // namespace VSTGUI

// The entries in menu order, and the size choice each stands for (0 automatic).
inline constexpr const char* kSizeMenuEntries[] = {"Automatic", "100 %", "150 %", "200 %"};
inline constexpr int kSizeMenuChoices[] = {0, 100, 150, 200};

// Runs the menu at `where` (panel pixels) in the frame; the chosen size
// choice, or -1 when the menu was closed without a choice.
int runSizeMenu(VSTGUI::CFrame& frame, VSTGUI::CDrawContext* context, VSTGUI::CPoint where, int current);
