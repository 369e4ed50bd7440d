#include "platform/os/user_dialogs.h"

#include "platform/os/message_box.h"

namespace quorval {

namespace {

class SystemDialogs final : public UserDialogs {
public:
    std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings) override {
        return quorval::chooseFileToOpen(settings);
    }
    std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings) override {
        return quorval::chooseFileToSave(settings);
    }
    void showErrorMessage(const char* text, double scale) override { quorval::showErrorMessage(text, scale); }
    void showErrorMessageFor(void* ownerWindow, const char* text, double scale) override {
        quorval::showErrorMessage(text, scale, ownerWindow);
    }
#ifndef _WIN32
    // zenity, kdialog and the toolkit's own windows all wait for the user.
    bool runBesideTheEditor() const override { return true; }
#endif
};

}  // namespace

UserDialogs& systemDialogs() {
    static SystemDialogs dialogs;
    return dialogs;
}

}  // namespace quorval
