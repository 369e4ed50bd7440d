#include "tools/render/console.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace {
std::mutex consoleMutex;
// Width of the line on the screen; read by the signal handler.
volatile std::sig_atomic_t progressWidth = 0;

// The caller must hold consoleMutex, which is not recursive.
void eraseLocked() {
    if (progressWidth > 0) {
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(progressWidth), "");
        std::fflush(stderr);
        progressWidth = 0;
    }
}
}  // namespace

void printMessage(const std::string& text) {
    const std::lock_guard lock(consoleMutex);
    eraseLocked();
    std::fprintf(stderr, "quorval-render: %s\n", text.c_str());
    std::fflush(stderr);
}

namespace {
std::atomic<bool> notesShown{true};
}

void printNote(const std::string& text) {
    if (notesShown.load(std::memory_order_relaxed)) {
        printMessage("note: " + text);
    }
}

void showNotes(bool shown) { notesShown.store(shown, std::memory_order_relaxed); }

void drawProgressLine(const std::string& line) {
    const std::lock_guard lock(consoleMutex);
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    progressWidth = static_cast<std::sig_atomic_t>(line.size());
}

void eraseProgressLine() {
    const std::lock_guard lock(consoleMutex);
    eraseLocked();
}

// Takes no lock and no stdio, since the interrupted thread may hold either. A width of 40 sends a
// carriage return and 40 blanks, 41 bytes.
void eraseProgressLineFromSignal() {
    const int width = static_cast<int>(progressWidth);
    if (width <= 0) {
        return;
    }
    char blanks[128];
    for (char& c : blanks) {
        c = ' ';
    }
    blanks[0] = '\r';
    const int count = width + 1 < static_cast<int>(sizeof blanks) ? width + 1 : static_cast<int>(sizeof blanks);
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, blanks, static_cast<std::size_t>(count));
    written = write(STDERR_FILENO, "\r", 1);
}
