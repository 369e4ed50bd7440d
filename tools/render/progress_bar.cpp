#include "tools/render/progress_bar.h"

#include "tools/render/console.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace {
constexpr int kBarWidth = 40;
}

// A total of 0 hides the bar, which also keeps update() from dividing by it.
ProgressBar::ProgressBar(std::int64_t total, bool wanted)
    : total(total), shown(wanted && total > 0 && isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() {
    if (shown) {
        eraseProgressLine();
    }
}

void ProgressBar::update(std::int64_t done) {
    if (!shown) {
        return;
    }
    // Capped at 100, or surplus frames would make the count of dots negative.
    const int percent = static_cast<int>(100 * std::min(done, total) / total);
    if (percent == lastPercent) {
        return;
    }
    lastPercent = percent;
    // 45 percent fills 18 of the 40 places.
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::string percentText = std::to_string(percent);
    percentText.insert(0, 3 - std::min<std::size_t>(3, percentText.size()), ' ');
    drawProgressLine("rendering [" + bar + "] " + percentText + "%");
}
