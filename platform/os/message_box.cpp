#include "platform/os/message_box.h"

#ifdef _WIN32

#include "platform/os/wide_text.h"

#include <windows.h>

namespace quorval {

void showErrorMessage(const char* text, double /*scale*/, void* /*owner*/) {
    MessageBoxW(nullptr, widen(text != nullptr ? text : "").c_str(), widen(kErrorCaption).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace quorval

#else

#include "platform/os/child_process.h"
#include "platform/os/dialog_presenter.h"
#include "platform/os/dialog_tool_arguments.h"

#include <cstdint>
#include <cstdio>

namespace quorval {

void showErrorMessage(const char* text, double scale, void* owner) {
    if (runChildProcess(zenityErrorArguments(text)) || runChildProcess(kdialogErrorArguments(text))) {
        return;
    }
    // Without a dialog tool: a message window of the toolkit's own.
    DialogPresenter* presenter = dialogPresenter();
    const auto ownerId = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(owner));
    if (presenter != nullptr && presenter->showMessage(kErrorCaption, text != nullptr ? text : "", ownerId, scale)) {
        return;
    }
    // Without a display the message still reaches whoever reads stderr.
    std::fprintf(stderr, "KRV Quorval: %s %s\n", kErrorCaption, text != nullptr ? text : "");
}

}  // namespace quorval

#endif
