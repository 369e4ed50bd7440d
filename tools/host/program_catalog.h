// The programs a plug-in offers and how to select one. KRV Quorval shows its
// host only program 0; its 32 library programs are reached through its own
// vendor request (effVendorSpecific, index 'KRQV': value 1 reads the name of
// program (int)opt, value 2 selects it the way the preset bar does). Other
// plug-ins are listed and selected through the ordinary program requests.
#pragma once

#include "tools/host/plugin_instance.h"

#include <string>
#include <string_view>
#include <vector>

struct ProgramEntry {
    int index;
    std::string name;
};

std::vector<ProgramEntry> listPrograms(PluginInstance& plugin);

// `indexOrName` is a program index (all digits) or a program name (blanks
// and case ignored). Throws HostError for an unknown program.
int findProgram(PluginInstance& plugin, std::string_view indexOrName);

void selectProgram(PluginInstance& plugin, int index);
