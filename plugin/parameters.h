// The engine values behind the parameters in use: the mapping from a
// normalised value v in [0, 1] to what the engine reads, and the one place
// that hands a parameter's value to the engine. Names, texts and display
// mappings are in the parameter table (presets/parameter_table.h).
#pragma once

#include "presets/parameter_table.h"

class OptoCompressor;

namespace quorval {

// Engine values; v is the stored value widened to double.
int processModeFor(double v);      // 0 Off, 1 Clear, 2 Valve
int ratioStepFor(double v);        // 0..6
double timeConstantFor(double v);  // from the shortest to the longest time base, continuous
double driveFor(double v);         // 41 steps of 1024^(1/40) from 0.125 to 128
double outputGainFor(double v);    // 61 steps of 0.5 dB from 1 to +30 dB

// Sets the engine value of parameter `index` from its stored value; the
// spare parameters and indices outside the table set nothing.
void setEngineParameter(OptoCompressor& engine, int index, float value);

}  // namespace quorval
