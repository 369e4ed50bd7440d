// The LV2 build's ports: their indices, and one control port for every
// parameter of the table that has an LV2 symbol, in index order, in the
// units the editor shows (Process and Ratio as their step numbers, Time and
// Compression as dial positions, Output in decibels). A control value is
// taken to the nearest step the display has and then turned into the same
// normalised value, and so the same engine values, as the VST build's knob.
#pragma once

#include "presets/parameter_table.h"

#include <array>
#include <cstdint>
#include <string_view>

struct FactoryProgram;

namespace quorval::lv2 {

// The number of control ports: the parameters with an LV2 symbol.
inline constexpr int kNumControls = [] {
    int count = 0;
    for (const ParameterDescription& parameter : kParameters) {
        count += parameter.lv2Symbol != nullptr ? 1 : 0;
    }
    return count;
}();

inline constexpr std::uint32_t kFirstControlPort = 4;

// The control port of a parameter index (one with an LV2 symbol).
constexpr std::uint32_t controlPortOf(int parameterIndex) {
    std::uint32_t port = kFirstControlPort;
    for (const ParameterDescription& parameter : kParameters) {
        if (parameter.index == parameterIndex) {
            break;
        }
        port += parameter.lv2Symbol != nullptr ? 1 : 0;
    }
    return port;
}

enum PortIndex : std::uint32_t {
    kInputLeft = 0,
    kInputRight,
    kOutputLeft,
    kOutputRight,
    kProcessPort = controlPortOf(kProcess),
    kRatioPort = controlPortOf(kRatio),
    kTimePort = controlPortOf(kTime),
    kCompressionPort = controlPortOf(kCompression),
    kOutputGainPort = controlPortOf(kOutput),
    kGainReductionPort = kFirstControlPort + kNumControls,
    kMeterPort,
    kNumPorts,
};
static_assert(kProcessPort == kFirstControlPort, "the audio ports come first");

// The top of the gain-reduction port's range, in decibels.
inline constexpr double kGainReductionMaximum = 40.0;

// A control port, as the table describes its parameter.
struct ControlDescription {
    PortIndex port;
    int parameter;  // the parameter index behind the control
    const char* symbol;
    const char* name;
    double maximum;  // every control starts at 0
    int steps;       // values from 0 to maximum, evenly spaced, ends included
    bool enumeration;
    bool decibels;
    const ParameterDescription* description;
};

// In port order.
inline constexpr std::array<ControlDescription, kNumControls> kControls = [] {
    std::array<ControlDescription, kNumControls> controls{};
    std::size_t c = 0;
    for (const ParameterDescription& parameter : kParameters) {
        if (parameter.lv2Symbol == nullptr) {
            continue;
        }
        controls[c] = {static_cast<PortIndex>(kFirstControlPort + c),
                       parameter.index,
                       parameter.lv2Symbol,
                       parameter.name,
                       parameter.displayMaximum,
                       parameter.displaySteps,
                       parameter.kind == ParameterKind::stepped,
                       parameter.lv2Unit != nullptr && std::string_view(parameter.lv2Unit) == "db",
                       &kParameters[static_cast<std::size_t>(parameter.index)]};
        ++c;
    }
    return controls;
}();

// The control of a parameter index, or null for one without a port.
const ControlDescription* controlOfParameter(int parameterIndex);

// The control of a port, or null for a port that is not a control.
const ControlDescription* controlOfPort(std::uint32_t port);

// The step nearest to a port value, half steps going up, as the display
// rounds; values outside the range take the end step. Not for NaN.
int nearestStep(const ControlDescription& control, double portValue);

// The normalised parameter value of a step, as the VST build stores it
// (a float division).
float normalisedValueOfStep(const ControlDescription& control, int step);

// The normalised value a port value stands for: the nearest step's.
float normalisedValueOfPort(const ControlDescription& control, double portValue);

// The port value the display shows for a normalised parameter value.
double portValueOf(const ControlDescription& control, float normalised);

// The port values of a library program, in kControls order.
std::array<double, kNumControls> programPortValues(const FactoryProgram& program);

// The port values of the "Default" program: what a new instance starts
// with and what the plug-in's description gives as the controls' defaults.
std::array<double, kNumControls> defaultPortValues();

// The gain reduction in decibels (0 or more) and the meter needle's position
// 0..1 for the engine's smoothed meter gain.
double gainReductionDecibels(double meterGain);
double meterNeedle(double meterGain);

}  // namespace quorval::lv2
