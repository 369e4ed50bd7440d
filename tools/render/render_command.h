// The whole of `quorval-render`: parses the command line, checks every
// input before it touches an output, and renders, lists or generates.
#pragma once

#include <string>
#include <vector>

// Returns the exit code: 0 done, 1 bad input or failure, 2 bad command line.
// Errors are one line on stderr.
int runRenderCommand(const std::vector<std::string>& arguments, const std::string& defaultPlugin);
