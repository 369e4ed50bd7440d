// What quorval-jack keeps between runs: every program's name and values
// (program 0 is the working program, whose values are what sounds) and the
// program selected in the preset bar. Kept as a settings text file, one
// value a line:
//
//   # KRV Quorval settings: quorval-jack state
//   format = text 1
//   selected = text 3
//   program  0 name = text Bus Comp 1
//   program  0 param  0 = float 0.5
//   ...
#pragma once

#include "presets/parameter_table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct ProgramState {
    std::string name;
    std::array<float, quorval::kNumParameters> values{};
};

struct StandaloneState {
    static constexpr int kPrograms = 33;
    int selectedProgram = 0;
    std::array<ProgramState, kPrograms> programs;
};

std::string formatStandaloneState(const StandaloneState& state);

// Nothing, with the reason in `problem`, for a text that is not a whole
// state: a line or value damaged, a program or value missing, a value not
// a number from 0 to 1, a selection outside the programs.
std::optional<StandaloneState> parseStandaloneState(std::string_view text, std::string* problem = nullptr);

// The state file of a client name in the user's settings folder:
// <settings>/jack/<name>.state, with every byte outside letters, digits,
// '-', '_' and '.' written as %XX so that any client name makes one plain
// file name. Empty when no settings folder is known.
std::string stateFileForClient(const std::string& clientName);

enum class StateLoad { loaded, missing, damaged };
// Reads a state file; `problem` says why it was damaged or unreadable.
StateLoad loadStandaloneState(const std::string& path, StandaloneState& state, std::string& problem);
// Writes the whole file under a temporary name, then renames it; false (with
// the reason) when any step fails, leaving an older file as it was.
bool saveStandaloneState(const std::string& path, const StandaloneState& state, std::string& problem);
