#include "presets/parameter_table.h"

#include <cmath>
#include <cstdio>

namespace quorval {

const ParameterDescription* parameterAt(int index) {
    if (index < 0 || index >= kNumParameters) {
        return nullptr;
    }
    return &kParameters[static_cast<std::size_t>(index)];
}

const char* parameterName(int index) {
    const ParameterDescription* parameter = parameterAt(index);
    return parameter != nullptr ? parameter->name : " ";
}

float storableParameterValue(float candidate, float held) {
    if (!std::isfinite(candidate)) {
        return held;
    }
    return candidate < 0.0f ? 0.0f : (candidate > 1.0f ? 1.0f : candidate);
}

int displayStep(const ParameterDescription& parameter, double v) {
    if (parameter.displaySteps < 1) {
        return 0;
    }
    const int last = parameter.displaySteps - 1;
    const int step = static_cast<int>(std::trunc(last * v + 0.5));
    return step < 0 ? 0 : (step > last ? last : step);
}

double displayValue(const ParameterDescription& parameter, double v) {
    if (parameter.displaySteps < 2) {
        return 0.0;
    }
    return displayStep(parameter, v) * parameter.displayMaximum / (parameter.displaySteps - 1);
}

int nearestDisplayStep(const ParameterDescription& parameter, double shown) {
    if (parameter.displaySteps < 2) {
        return 0;
    }
    const int last = parameter.displaySteps - 1;
    const double scaled = shown * last / parameter.displayMaximum;
    if (!(scaled > 0.0)) {
        return 0;
    }
    if (scaled >= last) {
        return last;
    }
    return static_cast<int>(std::trunc(scaled + 0.5));
}

float normalisedValueOfStep(const ParameterDescription& parameter, int step) {
    if (parameter.displaySteps < 2) {
        return 0.0f;
    }
    return static_cast<float>(step) / static_cast<float>(parameter.displaySteps - 1);
}

void formatParameterDisplay(const ParameterDescription& parameter, double v, char* text) {
    switch (parameter.kind) {
        case ParameterKind::stepped:
            std::snprintf(text, 24, "%s", parameter.stepTexts[static_cast<std::size_t>(displayStep(parameter, v))]);
            return;
        case ParameterKind::continuous: formatValue2(displayValue(parameter, v), text); return;
        case ParameterKind::spare: break;
    }
    std::snprintf(text, 24, " ");
}

void formatValue2(double x, char* text) {
    // Beyond this the digits below would no longer be exact; nothing shown
    // comes near it.
    constexpr double kLargestFormatted = 1e15;
    if (!std::isfinite(x) || std::fabs(x) >= kLargestFormatted) {
        std::snprintf(text, 24, "0.00");
        return;
    }
    // A remainder this close to half a hundredth counts as half.
    constexpr double kHalfHundredth = 0.49999;
    const double d = 100.0 * x;
    const double e = std::trunc(d);
    if (d - e >= kHalfHundredth) {
        x = (d + 1.0) / 100.0;
    } else if (d - e <= -kHalfHundredth) {
        x = (d - 1.0) / 100.0;
    }
    const bool negative = x < 0.0;
    const double magnitude = std::fabs(x);
    const double integerPart = std::trunc(magnitude);
    const double fraction = magnitude - integerPart;
    const int firstDigit = static_cast<int>(fraction * 10.0);
    const int secondDigit = static_cast<int>((fraction * 10.0 - firstDigit) * 10.0);
    std::snprintf(text, 24, "%s%lld.%d%d", negative ? "-" : "", static_cast<long long>(integerPart), firstDigit,
                  secondDigit);
}

}  // namespace quorval
