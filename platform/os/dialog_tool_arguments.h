// Argument vectors for the Linux dialog tools. Each text goes into exactly
// one argument, never through a shell, so a name with quotes, semicolons or
// dollar signs reaches the tool as it is.
#pragma once

#include "platform/os/file_dialogs.h"

#include <string>
#include <vector>

namespace quorval {

enum class FileDialogKind { open, save };

// The initial directory joined with the initial file name; "dir/" when there
// is no name, so the tools start inside the folder.
std::string initialDialogPath(const FileDialogSettings& settings);

// zenity --file-selection ...; the preselected filter comes first, because
// the tool preselects the first one.
std::vector<std::string> zenityFileArguments(const FileDialogSettings& settings, FileDialogKind kind);
std::vector<std::string> zenityErrorArguments(const char* text);
std::vector<std::string> zenityQuestionArguments(const std::string& title, const std::string& text);

std::vector<std::string> kdialogFileArguments(const FileDialogSettings& settings, FileDialogKind kind);
std::vector<std::string> kdialogErrorArguments(const char* text);
std::vector<std::string> kdialogQuestionArguments(const std::string& title, const std::string& text);

}  // namespace quorval
