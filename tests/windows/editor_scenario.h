// The editor in a host window: open, idle, a knob drag by posted mouse
// messages, a program chosen in the system's pop-up menu by posted keys,
// close. One start of the host.
#pragma once

#include "tests/windows/plugin_library.h"

#include <string>

namespace host {

// False when the command is not the editor scenario (or not on Windows).
bool runEditorScenario(const std::string& command, const PluginLibrary& library);

}  // namespace host
