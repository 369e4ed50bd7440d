#include "plugin/parameters.h"

#include "dsp/engine/opto_compressor.h"

#include <cmath>

namespace quorval {

namespace {
// The time base runs from 5 ms at v = 0 over a factor of 100 to 500 ms.
constexpr double kShortestTimeConstant = 0.005;
constexpr double kTimeConstantSpan = 100.0;

// The drive steps: 41 positions reached through the curve v^0.7071, each a
// factor of 1024^(1/40) (1.5 dB) above 0.125.
constexpr double kDriveSteps = 40.0;
constexpr double kDriveCurveExponent = 0.7071;
constexpr double kLowestDrive = 0.125;
constexpr double kDriveSpan = 1024.0;

// The output steps: 61 positions of half a decibel up to +30 dB.
constexpr double kOutputSteps = 60.0;
constexpr double kMaxOutputGain = 31.622776601683793;  // 10^(30/20)

int roundHalfUp(double scaled) { return static_cast<int>(std::trunc(scaled + 0.5)); }

int stepOf(int index, double v) { return displayStep(kParameters[static_cast<std::size_t>(index)], v); }
}  // namespace

int processModeFor(double v) { return stepOf(kProcess, v); }

int ratioStepFor(double v) { return stepOf(kRatio, v); }

double timeConstantFor(double v) { return kShortestTimeConstant * std::pow(kTimeConstantSpan, v); }

double driveFor(double v) {
    const int k = roundHalfUp(kDriveSteps * std::pow(v, kDriveCurveExponent));
    return kLowestDrive * std::pow(kDriveSpan, k / kDriveSteps);
}

double outputGainFor(double v) {
    const int k = roundHalfUp(kOutputSteps * v);
    return std::pow(kMaxOutputGain, k / kOutputSteps);
}

void setEngineParameter(OptoCompressor& engine, int index, float value) {
    const double v = value;
    switch (index) {
        case kProcess: engine.setProcessMode(processModeFor(v)); break;
        case kRatio: engine.setRatioStep(ratioStepFor(v)); break;
        case kTime: engine.setTimeConstant(timeConstantFor(v)); break;
        case kCompression: engine.setDrive(driveFor(v)); break;
        case kOutput: engine.setOutputGain(outputGainFor(v)); break;
        default: break;
    }
}

}  // namespace quorval
