// Runs a program with an argument vector (no shell ever sees the arguments),
// looked up on PATH, and collects what it writes to its standard output.
// POSIX only; Windows shows its dialogs in-process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorval {

struct ChildResult {
    int exitStatus = -1;  // the program's exit code; -1 if it died of a signal
    std::string output;   // everything it wrote to standard output
};

// arguments[0] is the program name. nullopt when the program could not be
// started (for instance, it is not installed). The child's standard input
// and error go to /dev/null.
std::optional<ChildResult> runChildProcess(const std::vector<std::string>& arguments);

}  // namespace quorval
