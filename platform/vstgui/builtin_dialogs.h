// The file chooser and the message window of our own, each in a top-level
// window, for desktops without a dialog tool (X11 only; Windows has its
// common dialogs and message boxes).
#pragma once

#include <optional>
#include <string>

#include "platform/vstgui/file_chooser_panel.h"

namespace VSTGUI {

// Runs the chooser until the user takes a file or cancels; `path` is then
// the full path or nullopt. False when no window could be opened.
bool runFileChooserWindow(const FileChooserRequest& request, std::optional<std::string>& path);

// Shows `text` with an OK button until the user closes it. False when no
// window could be opened.
bool runMessageWindow(const std::string& title, const std::string& text, unsigned long owner = 0, double scale = 1.0);

// Registers the two as the system dialogs' presenter; done when the toolkit
// opens a window, and again harmlessly.
void registerBuiltInDialogs();

}  // namespace VSTGUI
