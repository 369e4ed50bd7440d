#include "lv2/control_ports.h"

#include "presets/factory_programs.h"
#include "plugin/parameters.h"

#include <cmath>

namespace quorval::lv2 {

const std::array<ControlDescription, kNumControls> kControls = {{
    {kProcessPort, kProcess, "process", "Process", 2.0, 3, true, false},
    {kRatioPort, kRatio, "ratio", "Ratio", 6.0, 7, true, false},
    {kTimePort, kTime, "time", "Time", 10.0, 21, false, false},
    {kCompressionPort, kCompression, "compression", "Compression", 10.0, 41, false, false},
    {kOutputGainPort, kOutput, "output", "Output", 30.0, 61, false, true},
}};

int nearestStep(const ControlDescription& control, double portValue) {
    const int last = control.steps - 1;
    const double scaled = portValue * last / control.maximum;
    if (!(scaled > 0.0)) {
        return 0;
    }
    if (scaled >= last) {
        return last;
    }
    return static_cast<int>(std::trunc(scaled + 0.5));
}

float normalisedValueOfStep(const ControlDescription& control, int step) {
    return static_cast<float>(step) / static_cast<float>(control.steps - 1);
}

double portValueOf(const ControlDescription& control, float normalised) {
    const double v = normalised;
    switch (control.parameter) {
        case kProcess: return processModeFor(v);
        case kRatio: return ratioStepFor(v);
        case kTime: return timeDialPosition(v);
        case kCompression: return compressionDialPosition(v);
        default: return outputDecibels(v);
    }
}

std::array<double, kNumControls> programPortValues(const FactoryProgram& program) {
    const float normalised[kNumControls] = {program.process, program.ratio, program.time, program.compression,
                                            program.output};
    std::array<double, kNumControls> values{};
    for (int i = 0; i < kNumControls; ++i) {
        values[static_cast<std::size_t>(i)] = portValueOf(kControls[static_cast<std::size_t>(i)], normalised[i]);
    }
    return values;
}

std::array<double, kNumControls> defaultPortValues() {
    // The first of the library after the working program.
    constexpr std::size_t kDefaultProgram = 1;
    return programPortValues(kFactoryPrograms[kDefaultProgram]);
}

double gainReductionDecibels(double meterGain) {
    if (!(meterGain < 1.0)) {
        return 0.0;  // no reduction, or not a number
    }
    // Far below anything the cell reaches; keeps the logarithm finite.
    constexpr double kFloor = 1e-6;
    return -20.0 * std::log10(meterGain > kFloor ? meterGain : kFloor);
}

double meterNeedle(double meterGain) {
    // As the editor turns the meter gain into its needle.
    float v = static_cast<float>(1.0 - meterGain);
    if (v > 1.0f) {
        v = 1.0f;
    } else if (!(v >= 0.0f)) {
        v = 0.0f;
    }
    return v;
}

}  // namespace quorval::lv2
