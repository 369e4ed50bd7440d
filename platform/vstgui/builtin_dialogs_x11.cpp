#include "platform/vstgui/builtin_dialogs.h"

#include "platform/vstgui/message_panel.h"
#include "platform/vstgui/x11_panel_window.h"

namespace VSTGUI {

bool runFileChooserWindow(const FileChooserRequest& request, std::optional<std::string>& path) {
    FileChooserPanel panel(request);
    PanelWindowOptions options;
    options.title = request.title;
    options.owner = request.owner;
    if (!runPanelWindow(options, panel)) {
        return false;
    }
    path = panel.chosenPath();
    return true;
}

bool runMessageWindow(const std::string& title, const std::string& text, unsigned long owner, double scale) {
    MessagePanel panel(text, {"OK"}, scale);
    PanelWindowOptions options;
    options.title = title;
    options.owner = owner;
    return runPanelWindow(options, panel);
}

}  // namespace VSTGUI
