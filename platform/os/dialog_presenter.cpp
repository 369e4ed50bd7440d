#include "platform/os/dialog_presenter.h"

#include <atomic>

namespace quorval {

namespace {
std::atomic<DialogPresenter*> registered{nullptr};
}  // namespace

DialogPresenter* dialogPresenter() { return registered.load(std::memory_order_acquire); }

void setDialogPresenter(DialogPresenter* presenter) { registered.store(presenter, std::memory_order_release); }

}  // namespace quorval
