// What the plug-in's exported entry does, for every program that creates the
// effect: the module's VSTPluginMain and quorval-jack, which links it in.
#pragma once

#include "platform/vst/aeffect.h"

// A host that cannot tell its version (or gives no callback) gets no effect;
// so does one whose effect could not be made.
AEffect* createQuorvalEffect(audioMasterCallback audioMaster);
