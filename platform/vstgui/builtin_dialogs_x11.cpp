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
    // Written only after a successful run, so the return value tells a window that failed to open
    // from a cancelled choice.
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

namespace {

class BuiltInDialogs final : public quorval::DialogPresenter {
public:
    bool chooseFile(const quorval::ChooserRequest& request, std::optional<std::string>& path) override {
        return runFileChooserWindow(request, path);
    }
    bool showMessage(const std::string& title, const std::string& text, unsigned long owner, double scale) override {
        return runMessageWindow(title, text, owner, scale);
    }
};

}  // namespace

void registerBuiltInDialogs() {
    static BuiltInDialogs dialogs;
    quorval::setDialogPresenter(&dialogs);
}

}  // namespace VSTGUI
