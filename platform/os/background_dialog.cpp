#include "platform/os/background_dialog.h"

namespace quorval {

namespace {
thread_local const std::atomic<bool>* closeFlagOfThisThread = nullptr;
}  // namespace

bool dialogCloseRequested() {
    return closeFlagOfThisThread != nullptr && closeFlagOfThisThread->load(std::memory_order_acquire);
}

BackgroundDialog::BackgroundDialog(Work work)
    : thread([this, work = std::move(work)] {
          closeFlagOfThisThread = &closeRequested;
          std::optional<std::string> answered = work ? work() : std::nullopt;
          if (!closeRequested.load(std::memory_order_acquire)) {
              result = std::move(answered);
          }
          done.store(true, std::memory_order_release);
      }) {}

BackgroundDialog::~BackgroundDialog() {
    closeRequested.store(true, std::memory_order_release);
    if (thread.joinable()) {
        thread.join();
    }
}

std::optional<std::string> BackgroundDialog::answer() const { return finished() ? result : std::nullopt; }

}  // namespace quorval
