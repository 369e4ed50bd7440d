// The renderer's command line, any arguments (the input split at zero
// bytes; no bytes are no arguments): either a UsageError with a message, or
// options within their ranges whose files agree with how they are to be
// rendered.
#include "tests/fuzz/fuzz_support.h"
#include "tools/render/render_options.h"
#include "tools/render/temporary_output_file.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = quorval::fuzz::argumentsOf(data, size);
    RenderOptions options;
    try {
        options = parseRenderOptions(arguments, "default.so");
    } catch (const UsageError& error) {
        FUZZ_CHECK(error.what()[0] != 0);
        return 0;
    }
    FUZZ_CHECK(options.precision == 32 || options.precision == 64);
    FUZZ_CHECK(options.blockSize >= 1 && options.blockSize <= kLargestBlockSize);
    FUZZ_CHECK(options.jobs == 0 || (options.jobs >= 1 && options.jobs <= kMostOpenOutputFiles));
    for (const ParameterSetting& setting : options.parameters) {
        FUZZ_CHECK(!setting.name.empty() && setting.name.find('=') == std::string::npos);
    }
    if (options.help || options.version) {
        return 0;
    }
    if (options.quiet) {
        FUZZ_CHECK(options.report == ReportStyle::none);
    }
    if (options.outputDir) {
        FUZZ_CHECK(!options.inputPaths.empty() && options.outputPath.empty());
    } else if (!options.list && !options.demoPath) {
        FUZZ_CHECK(options.inputPaths.size() == 1);
    }
    if (options.plotPath) {
        FUZZ_CHECK(options.inputPaths.size() == 1 && !options.outputDir);
    }
    return 0;
}
