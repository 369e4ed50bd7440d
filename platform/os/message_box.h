// The error message box of the file operations: caption "Error...", an error
// icon, no owner window. Linux: zenity, kdialog, else a message window of the
// toolkit's own.
#pragma once

namespace quorval {

inline constexpr const char* kErrorCaption = "Error...";

// Returns when the user has closed the box.
void showErrorMessage(const char* text);

}  // namespace quorval
