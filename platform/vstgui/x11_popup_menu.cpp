#include "platform/vstgui/x11_popup_menu.h"

#include "platform/vstgui/popup_menu_panel.h"
#include "platform/vstgui/x11_panel_window.h"

namespace VSTGUI {

std::optional<long> runX11PopupMenu(const std::string& displayName, const PopupList& list, const CRect& anchor,
                                    const std::function<void()>& idle) {
    PopupMenuPanel panel(list);
    PanelWindowOptions options;
    options.displayName = displayName;
    options.popup = true;
    options.anchor = anchor;
    options.idle = idle;
    if (!runPanelWindow(options, panel)) {
        return std::nullopt;
    }
    return panel.chosenEntry();
}

}  // namespace VSTGUI
