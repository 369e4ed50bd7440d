// quorval-jack's command line, parsed into one record.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be run; the message names the argument.
class StandaloneUsageError : public std::runtime_error {
public:
    explicit StandaloneUsageError(const std::string& message) : std::runtime_error(message) {}
};

struct ParameterAssignment {
    std::string name;
    std::string text;
    bool normalised;  // --value NAME=0.42 rather than --param NAME=TEXT
};

struct StandaloneOptions {
    std::string clientName = "KRV Quorval";
    std::optional<std::string> program;           // index or name
    std::vector<ParameterAssignment> parameters;  // in command-line order
    bool mono = false;
    bool gui = true;
    bool fresh = false;        // start from the defaults, not the saved state
    bool startServer = false;  // let JACK start a server when none runs
    bool connectPhysical = false;
    std::vector<std::string> connectIn;   // ports to read the inputs from
    std::vector<std::string> connectOut;  // ports to feed from the outputs
    bool list = false;
    bool help = false;
    bool version = false;
};

// Throws StandaloneUsageError.
StandaloneOptions parseStandaloneOptions(const std::vector<std::string>& arguments);

std::string standaloneUsage();
