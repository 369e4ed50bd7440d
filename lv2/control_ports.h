// The LV2 build's ports: their indices, and the five working controls in the
// units the editor shows (Process and Ratio as their step numbers, Time and
// Compression as dial positions, Output in decibels). A control value is
// taken to the nearest step the display has and then turned into the same
// normalised value, and so the same engine values, as the VST build's knob.
#pragma once

#include <array>
#include <cstdint>

struct FactoryProgram;

namespace quorval::lv2 {

enum PortIndex : std::uint32_t {
    kInputLeft = 0,
    kInputRight,
    kOutputLeft,
    kOutputRight,
    kProcessPort,
    kRatioPort,
    kTimePort,
    kCompressionPort,
    kOutputGainPort,
    kGainReductionPort,
    kMeterPort,
    kNumPorts,
};

inline constexpr int kNumControls = 5;

// The top of the gain-reduction port's range, in decibels.
inline constexpr double kGainReductionMaximum = 40.0;

struct ControlDescription {
    PortIndex port;
    int parameter;  // the VST parameter index behind the control
    const char* symbol;
    const char* name;
    double maximum;  // every control starts at 0
    int steps;       // values from 0 to maximum, evenly spaced, ends included
    bool enumeration;
    bool decibels;
};

// Process, Ratio, Time, Compression, Output, in port order.
extern const std::array<ControlDescription, kNumControls> kControls;

// The step nearest to a port value, half steps going up, as the display
// rounds; values outside the range take the end step. Not for NaN.
int nearestStep(const ControlDescription& control, double portValue);

// The normalised parameter value of a step, as the VST build stores it
// (a float division).
float normalisedValueOfStep(const ControlDescription& control, int step);

// The port value the display shows for a normalised parameter value.
double portValueOf(const ControlDescription& control, float normalised);

// The five port values of a library program, in kControls order.
std::array<double, kNumControls> programPortValues(const FactoryProgram& program);

// The port values of the "Default" program: what a new instance starts
// with and what the plug-in's description gives as the controls' defaults.
std::array<double, kNumControls> defaultPortValues();

// The gain reduction in decibels (0 or more) and the meter needle's position
// 0..1 for the engine's smoothed meter gain.
double gainReductionDecibels(double meterGain);
double meterNeedle(double meterGain);

}  // namespace quorval::lv2
