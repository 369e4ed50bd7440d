// A dialog run on a thread of its own, so that no host thread waits while
// the user answers. The thread runs only the dialog: it never calls into the
// host or the effect. Its owner polls finished() from its own idle and takes
// the answer there, on its own thread.
//
// Closing: the destructor asks the dialog to close (a dialog tool is ended,
// a window of our own closes as if cancelled) and waits for the thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace quorval {

// True when the dialog running on the calling thread has been asked to
// close; the blocking dialog code checks it while it waits.
bool dialogCloseRequested();

class BackgroundDialog {
public:
    using Work = std::function<std::optional<std::string>()>;

    explicit BackgroundDialog(Work work);
    ~BackgroundDialog();
    BackgroundDialog(const BackgroundDialog&) = delete;
    BackgroundDialog& operator=(const BackgroundDialog&) = delete;

    bool finished() const { return done.load(std::memory_order_acquire); }
    // The dialog's answer; nullopt until finished, when cancelled or closed.
    std::optional<std::string> answer() const;

private:
    std::atomic<bool> closeRequested{false};
    std::atomic<bool> done{false};
    std::optional<std::string> result;  // written by the thread before done
    std::thread thread;
};

}  // namespace quorval
