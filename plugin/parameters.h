// The twelve host parameters: their names and the mapping from a normalised
// value v in [0, 1] to the engine values and the display texts. Five are in
// use; the others are spare (stored and saved, no effect).
#pragma once

#include "presets/parameter_index.h"

namespace quorval {

// "Process" etc. for the five in use, " " for the spare ones and any other index.
const char* parameterName(int index);

// Engine values; v is the clamped value widened to double.
int processModeFor(double v);      // 0 Off, 1 Clear, 2 Valve
int ratioStepFor(double v);        // 0..6
double timeConstantFor(double v);  // 0.005..0.5, continuous
double driveFor(double v);         // 41 steps of 1024^(1/40) from 0.125 to 128
double outputGainFor(double v);    // 61 steps of 0.5 dB from 1 to 31.6227...

const char* processModeText(int mode);  // "Off", "Clear", "Valve"
const char* ratioText(int step);        // "1.2:1" ... "10:1"

// Dial texts shown for Time, Compression and Output.
double timeDialPosition(double v);         // 0..10 in half steps
double compressionDialPosition(double v);  // 0..10 in quarter steps
double outputDecibels(double v);           // 0..30 in half decibels

// Writes x with exactly two decimals, the nearest hundredth with a remainder
// of 0.49999 hundredth or more going away from zero; text holds 24 bytes.
void formatValue2(double x, char* text);

}  // namespace quorval
