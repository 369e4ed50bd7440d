// A dialog run beside the editor: its answer arrives once it has finished,
// and closing it ends a dialog tool that is still waiting for the user.
#include "platform/os/background_dialog.h"
#include "platform/os/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace quorval;

TEST(BackgroundDialog, TheAnswerArrivesWhenTheDialogHasFinished) {
    BackgroundDialog dialog(
        [] { return std::optional<std::string>("/home/u/\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB.krv"); });
    for (int i = 0; i < 500 && !dialog.finished(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(dialog.finished());
    EXPECT_EQ(dialog.answer(), "/home/u/\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB.krv");
    EXPECT_FALSE(dialogCloseRequested()) << "only the dialog's own thread is asked";
}

TEST(BackgroundDialog, ClosingEndsAToolStillWaitingAndGivesNoAnswer) {
    const auto start = std::chrono::steady_clock::now();
    bool endedByClose = false;
    {
        BackgroundDialog dialog([&endedByClose] {
            const auto result = runChildProcess({"sleep", "60"});
            endedByClose = result && result->exitStatus != 0;
            return std::optional<std::string>("answered");
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(dialog.finished());
    }  // closed here, as when the editor closes
    EXPECT_TRUE(endedByClose);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "waited for the tool";
}
