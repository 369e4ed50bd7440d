#include "lv2/control_ports.h"

#include "presets/cprogram.h"
#include "presets/factory_programs.h"

#include <cmath>

namespace quorval::lv2 {

const ControlDescription* controlOfParameter(int parameterIndex) {
    for (const ControlDescription& control : kControls) {
        if (control.parameter == parameterIndex) {
            return &control;
        }
    }
    return nullptr;
}

const ControlDescription* controlOfPort(std::uint32_t port) {
    if (port < kFirstControlPort || port >= kFirstControlPort + kNumControls) {
        return nullptr;
    }
    return &kControls[port - kFirstControlPort];
}

int nearestStep(const ControlDescription& control, double portValue) {
    return nearestDisplayStep(*control.description, portValue);
}

float normalisedValueOfStep(const ControlDescription& control, int step) {
    return quorval::normalisedValueOfStep(*control.description, step);
}

float normalisedValueOfPort(const ControlDescription& control, double portValue) {
    const ParameterDescription& parameter = *control.description;
    return quorval::normalisedValueOfStep(parameter, nearestDisplayStep(parameter, portValue));
}

double portValueOf(const ControlDescription& control, float normalised) {
    return displayValue(*control.description, normalised);
}

std::array<double, kNumControls> programPortValues(const FactoryProgram& program) {
    CProgram values;
    applyFactoryProgram(program, values);
    std::array<double, kNumControls> portValues{};
    for (std::size_t c = 0; c < kControls.size(); ++c) {
        portValues[c] = portValueOf(kControls[c], values.getParameter(kControls[c].parameter));
    }
    return portValues;
}

std::array<double, kNumControls> defaultPortValues() {
    std::array<double, kNumControls> portValues{};
    for (std::size_t c = 0; c < kControls.size(); ++c) {
        portValues[c] = portValueOf(kControls[c], kControls[c].description->defaultValue);
    }
    return portValues;
}

double gainReductionDecibels(double meterGain) {
    if (!(meterGain < 1.0)) {
        return 0.0;  // no reduction, or not a number
    }
    // Far below anything the cell reaches; keeps the logarithm finite.
    constexpr double kFloor = 1e-6;
    // A gain of 0.5 gives about 6.02 dB; zero or less gives 120 dB.
    return -20.0 * std::log10(meterGain > kFloor ? meterGain : kFloor);
}

double meterNeedle(double meterGain) {
    // As the editor turns the meter gain into its needle.
    float v = static_cast<float>(1.0 - meterGain);
    if (v > 1.0f) {
        v = 1.0f;
    } else if (!(v >= 0.0f)) {
        // NaN fails the comparison too and rests the needle at 0.
        v = 0.0f;
    }
    return v;
}

}  // namespace quorval::lv2
