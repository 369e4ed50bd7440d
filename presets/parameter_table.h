// The twelve host parameters, each described once: its index, its names and
// texts, how its normalised value v in [0, 1] maps to what the display
// shows and back, its default, whether hosts may automate it, and what the
// LV2 description says of it. Five are in use; the other seven are spare
// (stored and saved, no effect, nothing shown). The editor's control tags
// are the indices. Every format layer reads this table; the engine values
// behind the five in use are set in one place of the plug-in layer.
#pragma once

#include <array>
#include <span>

namespace quorval {

enum ParameterIndex : int {
    kProcess = 0,
    kRatio = 2,
    kTime = 4,
    kCompression = 5,
    kOutput = 6,
};

inline constexpr int kNumParameters = 12;

enum class ParameterKind {
    stepped,     // whole steps, each shown by its own text
    continuous,  // shown as a two-decimal number on a dial of evenly spaced steps
    spare,       // stored and saved only; shown as a blank
};

struct ParameterDescription {
    int index;
    const char* name;       // the host's parameter name
    const char* shortName;  // for narrow displays, at most 7 characters
    const char* label;      // the unit label hosts show beside the value
    ParameterKind kind;
    // Stepped: one text per step, lowest first. Empty otherwise.
    std::span<const char* const> stepTexts;
    // The number of positions the display has, ends included: the step
    // texts of a stepped parameter, the dial marks of a continuous one.
    int displaySteps;
    // What the display shows at v = 1 (it shows 0 at v = 0): the highest
    // step number of a stepped parameter, the dial's top of a continuous one.
    double displayMaximum;
    float defaultValue;  // the "Default" program's value
    bool automatable;
    // The LV2 port's symbol and unit ("db" for units:db), and a one-line
    // comment for its description; null for what the port has not.
    const char* lv2Symbol;
    const char* lv2Unit;
    const char* lv2Comment;
};

namespace parameter_table_detail {

inline constexpr const char* kBlank = " ";

inline constexpr const char* kProcessTexts[] = {"Off", "Clear", "Valve"};
inline constexpr const char* kRatioTexts[] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};

// The dials: Time and Compression from 0 to 10 in half and quarter steps,
// Output from 0 to 30 dB in half decibels.
inline constexpr int kTimeDialSteps = 21;
inline constexpr double kTimeDialTop = 10.0;
inline constexpr int kCompressionDialSteps = 41;
inline constexpr double kCompressionDialTop = 10.0;
inline constexpr int kOutputDialSteps = 61;
inline constexpr double kOutputDialTopDecibels = 30.0;

// The "Default" program's values.
inline constexpr float kDefaultProcess = 1.0f;  // Valve
inline constexpr float kDefaultRatio = 0.5f;    // 3:1
inline constexpr float kDefaultTime = 0.5f;
inline constexpr float kDefaultCompression = 0.5f;
inline constexpr float kDefaultOutput = 0.0f;

constexpr ParameterDescription stepped(int index, const char* name, const char* shortName,
                                       std::span<const char* const> texts, float defaultValue, const char* symbol,
                                       const char* comment) {
    return {index,
            name,
            shortName,
            kBlank,
            ParameterKind::stepped,
            texts,
            static_cast<int>(texts.size()),
            static_cast<double>(texts.size() - 1),
            defaultValue,
            true,
            symbol,
            nullptr,
            comment};
}

constexpr ParameterDescription continuous(int index, const char* name, const char* shortName, int dialSteps,
                                          double dialTop, float defaultValue, const char* symbol, const char* unit,
                                          const char* comment) {
    return {index, name,   shortName, kBlank, ParameterKind::continuous, {}, dialSteps, dialTop, defaultValue,
            true,  symbol, unit,      comment};
}

constexpr ParameterDescription spare(int index) {
    return {index, kBlank, "", kBlank, ParameterKind::spare, {}, 0, 0.0, 0.0f, false, nullptr, nullptr, nullptr};
}

inline constexpr std::array<ParameterDescription, kNumParameters> kTable = {{
    stepped(kProcess, "Process", "Process", kProcessTexts, kDefaultProcess, "process",
            "Off passes the signal untouched; Clear compresses; Valve compresses and adds the valve's saturation"),
    spare(1),
    stepped(kRatio, "Ratio", "Ratio", kRatioTexts, kDefaultRatio, "ratio",
            "The compression ratio, from a gentle 1.2:1 to a limiting 10:1"),
    spare(3),
    continuous(kTime, "Time", "Time", kTimeDialSteps, kTimeDialTop, kDefaultTime, "time", nullptr,
               "The detector's speed as a dial position: 0 fastest, 10 slowest"),
    continuous(kCompression, "Compression", "Comp", kCompressionDialSteps, kCompressionDialTop, kDefaultCompression,
               "compression", nullptr, "How hard the signal drives the gain cell, as a dial position from 0 to 10"),
    continuous(kOutput, "Output", "Output", kOutputDialSteps, kOutputDialTopDecibels, kDefaultOutput, "output", "db",
               "The gain after the compressor, in decibels"),
    spare(7),
    spare(8),
    spare(9),
    spare(10),
    spare(11),
}};

}  // namespace parameter_table_detail

// Index order, all twelve.
inline constexpr const std::array<ParameterDescription, kNumParameters>& kParameters = parameter_table_detail::kTable;

// The description of an index, or null outside 0..11.
const ParameterDescription* parameterAt(int index);

// The name, or " " for an index outside 0..11.
const char* parameterName(int index);

// The one rule for a value about to be stored, on every path that stores
// one (the effect, the programs, files, memory slots, LV2 ports): a number
// below 0 becomes 0 and one above 1 becomes 1; a value that is not a finite
// number (NaN, an infinity) is no value at all, and the store keeps `held`,
// what it holds now. A store that holds nothing yet (a record read from a
// file) passes the parameter's default.
float storableParameterValue(float candidate, float held);

// The display position of v: trunc((displaySteps - 1) * v + 0.5), 0 for a
// spare parameter.
int displayStep(const ParameterDescription& parameter, double v);

// What the display shows for v, as a number: the step number of a stepped
// parameter, the dial position of a continuous one.
double displayValue(const ParameterDescription& parameter, double v);

// The display step nearest to a shown number, half steps going up; numbers
// outside the range (and NaN) take the nearer end, NaN the lowest.
int nearestDisplayStep(const ParameterDescription& parameter, double shown);

// The normalised value of a display step, as the editor's snapping stores
// it (a float division).
float normalisedValueOfStep(const ParameterDescription& parameter, int step);

// The display text of v into text (at least 24 bytes): the step's text, the
// dial position with two decimals, or " " for a spare parameter.
void formatParameterDisplay(const ParameterDescription& parameter, double v, char* text);

// Writes x with exactly two decimals, the nearest hundredth with a remainder
// of 0.49999 hundredth or more going away from zero; text holds 24 bytes.
void formatValue2(double x, char* text);

}  // namespace quorval
