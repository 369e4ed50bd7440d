// The renderer's command line, parsed into one record.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be run; the message names the argument.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct ParameterSetting {
    std::string name;
    std::string text;
    bool normalised;  // --value NAME=0.42 rather than --param NAME=TEXT
};

enum class ReportStyle { text, json, none };

struct RenderOptions {
    std::string pluginPath;
    std::optional<std::string> program;        // index or name
    std::vector<ParameterSetting> parameters;  // in command-line order
    int precision = 32;                        // 32 or 64
    int blockSize = 512;
    std::optional<std::string> encoding;  // a name of sample_encoding.h
    std::optional<std::string> type;      // output format by extension name
    bool dither = true;
    std::optional<std::uint64_t> ditherSeed;  // else one from the output's name
    ReportStyle report = ReportStyle::text;
    std::optional<std::string> plotPath;
    std::optional<std::string> demoPath;  // --generate-demo FILE
    std::optional<std::string> outputDir;
    int jobs = 0;         // 0: one per processor
    bool strict = false;  // damaged input fails the render
    bool quiet = false;   // no report, progress or notes
    bool list = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> inputPaths;  // one, or several with --output-dir
    std::string outputPath;               // without --output-dir
};

constexpr int kLargestBlockSize = 65536;

// Throws UsageError. Without --plugin the plug-in is `defaultPlugin`.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin);

// The formats and encodings listed are those the installed libsndfile writes.
std::string renderUsage();
