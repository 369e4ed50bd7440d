// What the editor asks of the user: a file to open, a file to save, and an
// error message box. The editor holds one of these, so tests can put a
// scripted stand-in where the system's dialogs would open.
#pragma once

#include "platform/os/file_dialogs.h"

#include <optional>
#include <string>

namespace quorval {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings) = 0;
    virtual std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings) = 0;
    // scale: the editor's size (1 for 100 %).
    virtual void showErrorMessage(const char* text, double scale) = 0;
    // The same, for a message that belongs to a window: on Linux the
    // toolkit's own message window is then transient for that window and
    // centred on it (ownerWindow as in FileDialogSettings).
    virtual void showErrorMessageFor(void* /*ownerWindow*/, const char* text, double scale) {
        showErrorMessage(text, scale);
    }
    // True when these dialogs wait for the user: the editor then runs them
    // beside itself (on a thread of their own) and takes the answer at its
    // next idle, so no host thread waits. False for dialogs that pump the
    // host's messages themselves (the Windows common dialogs) and for
    // stand-ins that answer at once.
    virtual bool runBesideTheEditor() const { return false; }
};

// The system's dialogs of file_dialogs.h and message_box.h.
UserDialogs& systemDialogs();

}  // namespace quorval
