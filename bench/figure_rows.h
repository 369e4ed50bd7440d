// The benchmarks' tables: a row of figures, one cell per column (empty where
// a plug-in has no such entry), printed under a title of 22 characters in
// cells kCellWidth wide; and our cost as a ratio to a peer's, cell by cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr int kCellWidth = 7;

using Row = std::vector<std::optional<double>>;

// pattern takes the width and the figure, e.g. "%*.1f"; empty cells show "-".
void printRow(const std::string& title, const Row& row, const char* pattern);

// ours / theirs where both are known and theirs is above 0.
Row ratioRow(const Row& ours, const Row& theirs);
