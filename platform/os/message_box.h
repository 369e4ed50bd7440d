// The error message box of the file operations: caption "Error...", an error
// icon, no owner window. Linux: zenity, kdialog, else a message window of the
// toolkit's own.
#pragma once

namespace quorval {

inline constexpr const char* kErrorCaption = "Error...";

// Returns when the user has closed the box. `scale` sizes the toolkit's own
// message window (1 for 100 %, the editor's size).
// `owner`: on Linux, the X11 window the toolkit's own message window is
// transient for and centred on; the Windows box has no owner window.
void showErrorMessage(const char* text, double scale = 1.0, void* owner = nullptr);

}  // namespace quorval
