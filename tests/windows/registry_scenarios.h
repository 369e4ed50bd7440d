// Scenarios of the settings in the registry, each one start of the host.
#pragma once

#include "tests/windows/plugin_library.h"

#include <string>

namespace host {

// False when the command is not a registry scenario (or not on Windows).
bool runRegistryScenario(const std::string& command, const PluginLibrary& library);

}  // namespace host
