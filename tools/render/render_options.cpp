#include "render_options.h"

#include <charconv>

namespace {
int parseInteger(const std::string& option, const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw UsageError(option + " needs a whole number, not \"" + text + "\"");
    }
    return value;
}

std::pair<std::string, std::string> parseAssignment(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError("--param needs NAME=VALUE, not \"" + text + "\"");
    }
    return {text.substr(0, equals), text.substr(equals + 1)};
}
}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultPlugin) {
    RenderOptions options;
    options.pluginPath = defaultPlugin;
    std::vector<std::string> files;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--plugin") {
            options.pluginPath = value();
        } else if (argument == "--program") {
            options.program = value();
        } else if (argument == "--param") {
            options.parameters.push_back(parseAssignment(value()));
        } else if (argument == "--precision") {
            options.precision = parseInteger(argument, value());
            if (options.precision != 32 && options.precision != 64) {
                throw UsageError("--precision is 32 or 64, not " + std::to_string(options.precision));
            }
        } else if (argument == "--block") {
            const std::string& text = value();
            options.blockSize = parseInteger(argument, text);
            if (options.blockSize <= 0 || options.blockSize > kLargestBlockSize) {
                throw UsageError("--block must be from 1 to " + std::to_string(kLargestBlockSize) +
                                 " frames, not " + text);
            }
        } else if (argument == "--encoding") {
            const std::string& text = value();
            if (text != "float" && text != "double" && text != "pcm16" && text != "pcm24" &&
                text != "pcm32") {
                throw UsageError("--encoding is float, double, pcm16, pcm24 or pcm32, not \"" +
                                 text + "\"");
            }
            options.encoding = text;
        } else if (argument == "--plot") {
            options.plotPath = value();
        } else if (argument == "--generate-demo") {
            options.demoPath = value();
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option " + argument + " (--help lists the options)");
        } else {
            files.push_back(argument);
        }
    }

    if (options.help) {
        return options;
    }
    const bool needsFiles = !options.list && !options.demoPath;
    if (needsFiles && files.size() != 2) {
        throw UsageError(files.size() < 2 ? "give an input and an output file (--help for usage)"
                                          : "too many files: give one input and one output file");
    }
    if (!needsFiles && !files.empty() && files.size() != 2) {
        throw UsageError("give both an input and an output file, or none");
    }
    if (files.size() == 2) {
        options.inputPath = files[0];
        options.outputPath = files[1];
    }
    if (options.plotPath && files.empty()) {
        throw UsageError("--plot needs an input and an output file to render");
    }
    return options;
}

std::string renderUsage() {
    return R"(usage: quorval-render [options] INPUT OUTPUT
       quorval-render [--plugin PATH] [--program P] --list
       quorval-render --generate-demo FILE

Renders INPUT (WAV, AIFF, FLAC, or anything libsndfile reads; mono or stereo)
through a VST 2.4 plug-in into OUTPUT, whose extension (.wav, .aif/.aiff,
.flac) chooses the format. The sample rate stays that of INPUT.

  --plugin PATH        plug-in file to load (default: the one this build made)
  --program P          program by index or by name, e.g. 14 or "Make it Pump"
  --param NAME=VALUE   set a parameter after the program; VALUE is a display
                       text exactly as --list shows it ("Ratio=4:1",
                       "Output=6.00", "Process=Valve") or, when it is none,
                       a normalised number from 0 to 1 ("Time=0.35");
                       may be repeated
  --precision 32|64    32-bit or 64-bit processing (default 32)
  --block N            frames per processing block, 1 to 65536 (default 512)
  --encoding E         output samples: float, double, pcm16, pcm24, pcm32
                       (default float for WAV and AIFF, pcm24 for FLAC)
  --plot FILE.png      draw input level, output level and gain over time
  --list               print the programs and the parameters with their
                       current display texts, then stop
  --generate-demo FILE write a short drum and bass test signal
  -h, --help           this text

The output is written beside OUTPUT under a temporary name and renamed over
it only when complete, so a failed or interrupted run leaves OUTPUT as it was.
)";
}
