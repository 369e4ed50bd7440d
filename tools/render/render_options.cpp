#include "tools/render/render_options.h"

#include "tools/render/output_format.h"
#include "tools/render/sample_encoding.h"
#include "tools/render/temporary_output_file.h"

#include <algorithm>
#include <charconv>

namespace {
// std::from_chars accepts no leading blank or plus sign and stops at the first character that does
// not fit. Comparing stop with end therefore refuses "12x", which parses as 12 but stops at the x.
// A number too large for int sets error instead of wrapping. A minus sign is accepted, so the
// callers check the range.
int parseInteger(const std::string& option, const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw UsageError(option + " needs a whole number, not \"" + text + "\"");
    }
    return value;
}

// Splits at the first equals sign, so the value may hold more of them: "A=b=c" gives the name "A"
// and the text "b=c". An empty name is refused, but an empty value passes. The text after --value
// is not checked as a number here.
ParameterSetting parseAssignment(const std::string& option, const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError(option + " needs NAME=VALUE, not \"" + text + "\"");
    }
    return {text.substr(0, equals), text.substr(equals + 1), option == "--value"};
}

// Sorts the gathered names into inputPaths and outputPath. With an output directory every name is
// an input and outputPath stays empty; otherwise two names are the input and then the output.
void checkFiles(RenderOptions& options, const std::vector<std::string>& files) {
    if (options.outputDir) {
        if (files.empty()) {
            throw UsageError("give the input files to render into " + *options.outputDir);
        }
        // Refused even when "-" is the only name given with --output-dir.
        if (std::find(files.begin(), files.end(), "-") != files.end()) {
            throw UsageError("standard input cannot be one of several inputs; render it on its own");
        }
        options.inputPaths = files;
        return;
    }
    // Listing and writing the demo can run without files; a plain render needs exactly two names.
    const bool needsFiles = !options.list && !options.demoPath;
    if (needsFiles && files.size() != 2) {
        throw UsageError(files.size() < 2 ? "give an input and an output file (--help for usage)"
                                          : "too many files: give one input and one output file, or several "
                                            "inputs with --output-dir");
    }
    // With --list or --generate-demo, no names or a full pair pass, while one name or three are an
    // error.
    if (!needsFiles && !files.empty() && files.size() != 2) {
        throw UsageError("give both an input and an output file, or none");
    }
    if (files.size() == 2) {
        options.inputPaths = {files[0]};
        options.outputPath = files[1];
    }
}
}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin) {
    RenderOptions options;
    options.pluginPath = defaultPlugin;
    std::vector<std::string> files;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            files.push_back(argument);
            continue;
        }
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--quiet" || argument == "-q") {
            options.quiet = true;
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--plugin") {
            options.pluginPath = value();
        } else if (argument == "--program") {
            options.program = value();
        } else if (argument == "--param" || argument == "--value") {
            options.parameters.push_back(parseAssignment(argument, value()));
        } else if (argument == "--precision") {
            options.precision = parseInteger(argument, value());
            if (options.precision != 32 && options.precision != 64) {
                throw UsageError("--precision is 32 or 64, not " + std::to_string(options.precision));
            }
        } else if (argument == "--block") {
            const std::string& text = value();
            options.blockSize = parseInteger(argument, text);
            if (options.blockSize <= 0 || options.blockSize > kLargestBlockSize) {
                throw UsageError("--block must be from 1 to " + std::to_string(kLargestBlockSize) + " frames, not " +
                                 text);
            }
        } else if (argument == "--encoding") {
            const std::string& text = value();
            if (encodingNamed(text) == nullptr) {
                throw UsageError("--encoding is one of " + encodingNames() + ", not \"" + text + "\"");
            }
            options.encoding = text;
        } else if (argument == "--type") {
            options.type = value();
        } else if (argument == "--no-dither") {
            options.dither = false;
        } else if (argument == "--dither-seed") {
            const std::string& text = value();
            std::uint64_t seed = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, seed);
            if (text.empty() || error != std::errc() || stop != end) {
                throw UsageError("--dither-seed needs a whole number from 0 to 18446744073709551615, not \"" + text +
                                 "\"");
            }
            options.ditherSeed = seed;
        } else if (argument == "--report") {
            const std::string& text = value();
            if (text == "text") {
                options.report = ReportStyle::text;
            } else if (text == "json") {
                options.report = ReportStyle::json;
            } else if (text == "none") {
                options.report = ReportStyle::none;
            } else {
                throw UsageError("--report is text, json or none, not \"" + text + "\"");
            }
        } else if (argument == "--output-dir") {
            options.outputDir = value();
        } else if (argument == "--jobs") {
            const std::string& text = value();
            options.jobs = parseInteger(argument, text);
            if (options.jobs < 1 || options.jobs > kMostOpenOutputFiles) {
                throw UsageError("--jobs must be from 1 to " + std::to_string(kMostOpenOutputFiles) + ", not " + text);
            }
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

    if (options.help || options.version) {
        return options;
    }
    if (options.quiet) {
        options.report = ReportStyle::none;
    }
    checkFiles(options, files);
    if (options.plotPath && (options.inputPaths.size() != 1 || options.outputDir)) {
        throw UsageError("--plot needs one input and one output file to render");
    }
    return options;
}

// The defaults and limits in this text, such as 512 and 65536, are typed by hand and must be
// changed together with RenderOptions and kLargestBlockSize. A closing parenthesis directly
// followed by a double quote would end the raw string early.
std::string renderUsage() {
    return R"(usage: quorval-render [options] INPUT OUTPUT
       quorval-render [options] --output-dir DIR INPUT...
       quorval-render [--plugin PATH] [--program P] --list
       quorval-render --generate-demo FILE

Renders INPUT (any file libsndfile reads; mono or stereo) through a VST 2.4
plug-in into OUTPUT. The sample rate stays that of INPUT; the format comes
from OUTPUT's extension, the encoding from --encoding or else from INPUT
(or the nearest the format holds). "-" reads standard input or writes
standard output, where libsndfile can stream the format.

  --plugin PATH        plug-in file to load (default: the one this build made)
  --program P          program by index or by name, e.g. 14 or "Make it Pump"
  --param NAME=TEXT    set a parameter after the program to what its display
                       shows, exactly as --list prints it ("Ratio=4:1",
                       "Process=Valve", "Time=1" or "Time=1.00"); a number
                       between display steps takes the nearest step
  --value NAME=X       set a parameter to the normalised value X, 0 to 1
                       (both may be repeated; they apply in order)
  --precision 32|64    32-bit or 64-bit processing (default 32)
  --block N            frames per processing block, 1 to 65536 (default 512)
  --encoding E         output samples, one the format holds (list below)
  --type EXT           output format by extension name, e.g. au or flac for "-"
  --no-dither          integer output rounded without dither
  --dither-seed N      the dither's seed (default: one from the output's name)
  --report STYLE       text (default), json (one object per file) or none:
                       loudness in and out (integrated LUFS, loudness range,
                       true peak), gain reduction from the plug-in's meter
  --output-dir DIR     render every INPUT into DIR under its own name
  --jobs N             files rendered side by side (default: processor count)
  --plot FILE.png      draw input level, output level and gain over time
  --strict             a damaged or cut-short input fails (exit 1) instead
                       of rendering what it holds with a warning
  --list               print the programs and the parameters with their
                       current display texts, then stop
  --generate-demo FILE write a short drum and bass test signal
  -q, --quiet          no report, no progress bar, no notes (warnings and
                       errors still show)
  --                   what follows are files, also where it starts with -
  --version            versions of the renderer and its libraries
  -h, --help           this text

Integer output is rounded and dithered with TPDF noise from -1 to +1 step,
seeded from the output's name: the same render gives the same file, two
outputs get unrelated noise. A sample already on a step is not dithered,
so Process Off into the input's own encoding changes no bit. Integer output
and codecs clip at full scale and say how many samples they clipped; float
output is never dithered and keeps values beyond full scale, with a
warning. A mono file's loudness is measured as heard on both loudspeakers.

A plain output file is written beside OUTPUT under a temporary name and
renamed over it only when every byte is on the disk, so a failed or
interrupted run leaves OUTPUT as it was; through a symbolic link its target
is written. A FIFO or a device is written in place, with a streaming
format. A WAV file past 4 GiB becomes RF64. With several inputs, a file
that fails is reported and the others still render; the exit status is
then 1. Exit status 2: the command line is at fault.

Output formats by extension, with the encodings this libsndfile writes:
)" + writableFormatListing();
}
