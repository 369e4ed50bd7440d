// The program list as a pop-up window of its own on X11.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/vstgui/popup_list.h"

namespace VSTGUI {

// Shows `list` at `anchor` (screen coordinates) on the display `displayName`
// and answers the entry chosen (with separators) or -1 when cancelled;
// nullopt when no window could be opened. `idle` runs while it is open.
std::optional<long> runX11PopupMenu(const std::string& displayName, const PopupList& list, const CRect& anchor,
                                    const std::function<void()>& idle);

}  // namespace VSTGUI
