// Our plug-in's identifier, which is also the index of the vendor requests
// it answers (effVendorSpecific with index 'KRQV'). Only a plug-in with this
// identifier is sent them: another might read the same numbers as
// something else.
#pragma once

#include "tools/host/plugin_instance.h"

inline constexpr VstInt32 kQuorvalId = fourCharId('K', 'R', 'Q', 'V');

// The requests, by their value.
inline constexpr VstIntPtr kGetProgramName = 1;  // of program (int)opt into ptr, 25 bytes
inline constexpr VstIntPtr kSelectProgram = 2;   // program (int)opt
inline constexpr VstIntPtr kReadMeterGain = 3;   // the meter's smoothed gain into the double at ptr

inline bool hasQuorvalRequests(PluginInstance& plugin) { return plugin.uniqueId() == kQuorvalId; }
