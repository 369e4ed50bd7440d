// A one-line progress bar on stderr, shown only when stderr is a terminal
// and the job is long enough to wait for.
#pragma once

#include <cstdint>

class ProgressBar {
public:
    ProgressBar(std::int64_t total, bool wanted);
    ~ProgressBar();  // clears the line

    void update(std::int64_t done);

private:
    std::int64_t total;
    bool shown;
    int lastPercent = -1;
};
