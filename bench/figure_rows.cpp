#include "bench/figure_rows.h"

#include <cstdio>

void printRow(const std::string& title, const Row& row, const char* pattern) {
    std::printf("%-22s", title.c_str());
    for (const std::optional<double>& cell : row) {
        if (cell) {
            std::printf(pattern, kCellWidth, *cell);
        } else {
            std::printf("%*s", kCellWidth, "-");
        }
    }
    std::printf("\n");
}

Row ratioRow(const Row& ours, const Row& theirs) {
    Row ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // The index runs over ours, so theirs must be at least as long.
        if (ours[i] && theirs[i] && *theirs[i] > 0.0) {
            ratios.push_back(*ours[i] / *theirs[i]);
        } else {
            ratios.push_back(std::nullopt);
        }
    }
    return ratios;
}
