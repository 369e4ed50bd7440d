#include "plugin/parameters.h"

#include <cmath>
#include <cstdio>

namespace quorval {

namespace {
constexpr double kMaxOutputGain = 31.622776601683793;  // +30 dB

int roundHalfUp(double scaled) { return static_cast<int>(std::trunc(scaled + 0.5)); }
}  // namespace

const char* parameterName(int index) {
    switch (index) {
        case kProcess: return "Process";
        case kRatio: return "Ratio";
        case kTime: return "Time";
        case kCompression: return "Compression";
        case kOutput: return "Output";
        default: return " ";
    }
}

int processModeFor(double v) { return roundHalfUp(2.0 * v); }

int ratioStepFor(double v) { return roundHalfUp(6.0 * v); }

double timeConstantFor(double v) { return 0.005 * std::pow(100.0, v); }

double driveFor(double v) {
    const int k = roundHalfUp(40.0 * std::pow(v, 0.7071));
    return 0.125 * std::pow(1024.0, k / 40.0);
}

double outputGainFor(double v) {
    const int k = roundHalfUp(60.0 * v);
    return std::pow(kMaxOutputGain, k / 60.0);
}

const char* processModeText(int mode) {
    switch (mode) {
        case 0: return "Off";
        case 1: return "Clear";
        default: return "Valve";
    }
}

const char* ratioText(int step) {
    static const char* const kTexts[] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};
    if (step < 0) {
        step = 0;
    } else if (step > 6) {
        step = 6;
    }
    return kTexts[step];
}

double timeDialPosition(double v) { return roundHalfUp(20.0 * v) / 2.0; }

double compressionDialPosition(double v) { return roundHalfUp(40.0 * v) / 4.0; }

double outputDecibels(double v) { return roundHalfUp(60.0 * v) / 2.0; }

void formatValue2(double x, char* text) {
    if (!std::isfinite(x) || std::fabs(x) >= 1e15) {
        std::snprintf(text, 24, "0.00");
        return;
    }
    const double d = 100.0 * x;
    const double e = std::trunc(d);
    if (d - e >= 0.49999) {
        x = (d + 1.0) / 100.0;
    } else if (d - e <= -0.49999) {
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
