// quorval-jack's command line, any arguments (the input split at zero
// bytes; no bytes are no arguments): either a StandaloneUsageError with a
// message, or options with a client name, port lists of JACK port names no
// longer than the channels, and not both the physical ports and lists of
// ports.
#include "tests/fuzz/fuzz_support.h"
#include "tools/jack/standalone_options.h"

#include <string>
#include <vector>

namespace {

void checkPorts(const std::vector<std::string>& ports, std::size_t channels) {
    FUZZ_CHECK(ports.size() <= channels);
    for (const std::string& port : ports) {
        FUZZ_CHECK(!port.empty() && port.find(':') != std::string::npos && port.find(',') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = quorval::fuzz::argumentsOf(data, size);
    StandaloneOptions options;
    try {
        options = parseStandaloneOptions(arguments);
    } catch (const StandaloneUsageError& error) {
        FUZZ_CHECK(error.what()[0] != 0);
        return 0;
    }
    FUZZ_CHECK(!options.clientName.empty());
    for (const ParameterAssignment& assignment : options.parameters) {
        FUZZ_CHECK(!assignment.name.empty() && assignment.name.find('=') == std::string::npos);
    }
    const std::size_t channels = options.mono ? 1 : 2;
    checkPorts(options.connectIn, channels);
    checkPorts(options.connectOut, channels);
    FUZZ_CHECK(!options.connectPhysical || (options.connectIn.empty() && options.connectOut.empty()));
    return 0;
}
