// The host's view of the parameters: their IDs, titles, units, steps,
// defaults and flags, the texts both ways and the plain ranges. The one
// place the VST 3 build reads the parameter mapping from; everything else in
// this folder asks here.
#pragma once

#include "platform/vst3/base.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

class OptoCompressor;

namespace quorval::vst3 {

// IDs are fixed for good: sessions store them. The five in use keep the
// index they have in the VST 2 build.
enum ParameterId : ::vst3::ParamID {
    kProcessId = 0,
    kRatioId = 2,
    kTimeId = 4,
    kCompressionId = 5,
    kOutputId = 6,
    kBypassId = 20,
    kProgramId = 21,
    kGainReductionId = 22,
};

struct ParameterDescription {
    ParameterId id;
    const char* title;
    const char* shortTitle;
    const char* units;
    int stepCount;        // 0: continuous
    double plainMaximum;  // the plain range is 0..plainMaximum
    double defaultNormalized;
    ::vst3::int32 flags;
};

// The gain reduction's range, in decibels.
inline constexpr double kGainReductionRange = 40.0;
inline constexpr int kProgramCount = 33;

// In the order the host lists them.
std::span<const ParameterDescription> parameterList();
// Null for an unknown ID.
const ParameterDescription* findParameter(::vst3::ParamID id);

// True for the five that drive the engine; their ID is their index among
// the twelve stored values.
bool drivesEngine(::vst3::ParamID id);

// The display text of a normalised value: the VST 2 build's for the five
// in use, "On"/"Off" for the bypass, the decibels of the gain reduction. The
// program parameter's text is the program's name, which the caller has; an
// unknown ID gives nothing.
std::optional<std::string> valueText(::vst3::ParamID id, double normalized);
// The normalised value of a text as valueText writes it (and a plain
// number for the dials); nothing for a text it cannot read.
std::optional<double> valueOfText(::vst3::ParamID id, const std::string& text);

// Plain values: step numbers for Process, Ratio, the program and the bypass,
// dial positions for Time and Compression, decibels for Output and the gain
// reduction. Out-of-range input is clamped; an unknown ID or NaN gives 0.
double toPlain(::vst3::ParamID id, double normalized);
double toNormalized(::vst3::ParamID id, double plain);

// Hands a stored value (clamped, as the VST 2 build stores it) of one of the
// twelve indices to the engine; spare indices change nothing.
void applyToEngine(OptoCompressor& engine, int index, float value);

// The normalised value a host sends for a program index, and back.
double programToNormalized(int program);
int programOfNormalized(double normalized);

}  // namespace quorval::vst3
