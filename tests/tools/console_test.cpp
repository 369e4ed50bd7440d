// A message never lands inside the progress line: the line is erased first.
#include "tools/render/console.h"
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What the calls of `body` wrote to stderr.
template <typename Body>
std::string standardErrorOf(const ScratchFolder& folder, Body body) {
    // Text still buffered from earlier must go to the real stderr, not into the capture.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int capture = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(capture, STDERR_FILENO);
    close(capture);
    body();
    // Flushes while descriptor 2 still points at the file; after the restore, buffered output
    // would miss the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return fileContents(folder / "stderr");
}

TEST(Console, AMessageErasesTheProgressLineFirstAndTheLineComesBackOnItsNextDraw) {
    const ScratchFolder folder;
    const std::string bar = "rendering [####....] 50%";
    // Erasing returns to the line start, overwrites the bar's 24 characters with spaces and
    // returns again.
    const std::string blank = "\r" + std::string(bar.size(), ' ') + "\r";
    const std::string written = standardErrorOf(folder, [&] {
        drawProgressLine(bar);
        printMessage("warning: something");
        printMessage("a second message finds nothing to erase");
        drawProgressLine(bar);
        eraseProgressLine();
        eraseProgressLine();
    });
    // The bar is drawn twice and blanked twice. The second message and the second erase find no
    // line, so neither adds a blank.
    EXPECT_EQ(written, "\r" + bar + blank + "quorval-render: warning: something\n" +
                           "quorval-render: a second message finds nothing to erase\n" + "\r" + bar + blank);
}

}  // namespace
