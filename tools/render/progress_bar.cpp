#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(std::int64_t total, bool wanted)
    : total(total), shown(wanted && total > 0 && isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() {
    if (shown && lastPercent >= 0) {
        std::fprintf(stderr, "\r%*s\r", kBarWidth + 16, "");
        std::fflush(stderr);
    }
}

void ProgressBar::update(std::int64_t done) {
    if (!shown) {
        return;
    }
    const int percent = static_cast<int>(100 * std::min(done, total) / total);
    if (percent == lastPercent) {
        return;
    }
    lastPercent = percent;
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
}
