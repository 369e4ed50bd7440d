#include "tools/jack/standalone_options.h"

namespace {
ParameterAssignment parseAssignment(const std::string& option, const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw StandaloneUsageError(option + " needs NAME=VALUE, not \"" + text + "\"");
    }
    return {text.substr(0, equals), text.substr(equals + 1), option == "--value"};
}

// "system:capture_1,system:capture_2": one port per channel.
std::vector<std::string> parsePortList(const std::string& option, const std::string& text, int channels) {
    std::vector<std::string> ports;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        ports.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    for (const std::string& port : ports) {
        if (port.empty() || port.find(':') == std::string::npos) {
            throw StandaloneUsageError(option + " needs JACK port names such as system:capture_1, not \"" + text +
                                       "\"");
        }
    }
    if (static_cast<int>(ports.size()) > channels) {
        throw StandaloneUsageError(option + " names " + std::to_string(ports.size()) + " ports for " +
                                   std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
    }
    return ports;
}
}  // namespace

StandaloneOptions parseStandaloneOptions(const std::vector<std::string>& arguments) {
    StandaloneOptions options;
    std::optional<std::string> connectIn;
    std::optional<std::string> connectOut;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw StandaloneUsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--jack-name") {
            options.clientName = value();
            if (options.clientName.empty()) {
                throw StandaloneUsageError("--jack-name needs a name");
            }
        } else if (argument == "--program") {
            options.program = value();
        } else if (argument == "--param" || argument == "--value") {
            options.parameters.push_back(parseAssignment(argument, value()));
        } else if (argument == "--mono") {
            options.mono = true;
        } else if (argument == "--nogui") {
            options.gui = false;
        } else if (argument == "--fresh") {
            options.fresh = true;
        } else if (argument == "--start-server") {
            options.startServer = true;
        } else if (argument == "--connect") {
            options.connectPhysical = true;
        } else if (argument == "--connect-in") {
            connectIn = value();
        } else if (argument == "--connect-out") {
            connectOut = value();
        } else if (!argument.empty() && argument[0] == '-') {
            throw StandaloneUsageError("unknown option " + argument + " (--help for usage)");
        } else {
            throw StandaloneUsageError("unexpected argument \"" + argument + "\" (--help for usage)");
        }
    }
    const int channels = options.mono ? 1 : 2;
    if (connectIn) {
        options.connectIn = parsePortList("--connect-in", *connectIn, channels);
    }
    if (connectOut) {
        options.connectOut = parsePortList("--connect-out", *connectOut, channels);
    }
    if (options.connectPhysical && (connectIn || connectOut)) {
        throw StandaloneUsageError(
            "--connect chooses the physical ports; give it or --connect-in/--connect-out, not both");
    }
    return options;
}

std::string standaloneUsage() {
    return R"(usage: quorval-jack [options]

Runs the KRV Quorval compressor as a JACK client with two inputs and two
outputs ("in_1", "in_2", "out_1", "out_2"; with --mono "in" and "out") and
shows its editor in a window of its own. The settings, the program selection
and the program names are kept per client name and restored at the next
start; under a session manager (NSM_URL set) the session keeps them.

  --jack-name NAME       the JACK client name (default "KRV Quorval")
  --program NAME         start with this program (a name or an index; --list)
  --param NAME=TEXT      set a parameter as the editor shows it (Ratio=4:1)
  --value NAME=X         set a parameter to a normalised value from 0 to 1
  --mono                 one input and one output
  --connect              inputs from the first physical capture ports,
                         outputs to the first physical playback ports
  --connect-in P1,P2     inputs from these ports
  --connect-out P1,P2    outputs to these ports
  --nogui                no window: run until a signal ends it
  --fresh                start from the defaults, not the saved state
  --start-server         start a JACK server when none is running
  --list                 list the programs and parameters, then exit
  --help, --version

Exit status: 0 after a signal or a closed window, 1 when JACK fails or goes
away, 2 for a wrong command line.
)";
}
