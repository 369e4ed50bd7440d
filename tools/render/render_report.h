// What the renderer says about each file once it is written: loudness in
// and out, the plug-in's gain reduction, and what lay beyond full scale;
// as lines for a reader or as one JSON object for a script.
#pragma once

#include "tools/render/gain_reduction_tally.h"
#include "tools/render/loudness_meter.h"
#include "tools/render/output_quantizer.h"
#include "tools/render/render_options.h"

#include <optional>
#include <string>

struct FileReport {
    std::string input;  // as the user named it ("-" for standard input)
    std::string output;
    std::optional<std::string> error;  // the file failed; nothing else is set
    LoudnessFigures inputLoudness{};
    LoudnessFigures outputLoudness{};
    std::optional<GainReduction> gainReduction;
    FullScaleExcess excess;
    bool floatingPointOutput = false;
};

std::string reportText(const FileReport& report);
std::string reportJson(const FileReport& report);  // one line, no line break

// The warning when samples lay beyond full scale, or nothing.
std::optional<std::string> fullScaleWarning(const FileReport& report);

// Prints the report in the chosen style: on standard output, or on standard
// error when the audio goes to standard output.
void printReport(const FileReport& report, ReportStyle style, bool audioOnStandardOutput);
