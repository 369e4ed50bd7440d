// The renderer's command line, parsed into one record.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A command line that cannot be run; the message names the argument.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct RenderOptions {
    std::string pluginPath;
    std::optional<std::string> program;                           // index or name
    std::vector<std::pair<std::string, std::string>> parameters;  // name, value text
    int precision = 32;                                           // 32 or 64
    int blockSize = 512;
    std::optional<std::string> encoding;  // float, double, pcm16, pcm24, pcm32
    std::optional<std::string> plotPath;
    std::optional<std::string> demoPath;  // --generate-demo FILE
    bool list = false;
    bool help = false;
    std::string inputPath;
    std::string outputPath;
};

constexpr int kLargestBlockSize = 65536;

// Throws UsageError. Without --plugin the plug-in is `defaultPlugin`.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultPlugin);

std::string renderUsage();
