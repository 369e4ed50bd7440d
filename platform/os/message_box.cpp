#include "platform/os/message_box.h"

#ifdef _WIN32

#include "platform/os/wide_text.h"

#include <windows.h>

namespace quorval {

void showErrorMessage(const char* text, double /*scale*/) {
    MessageBoxW(nullptr, widen(text != nullptr ? text : "").c_str(), widen(kErrorCaption).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace quorval

#else

#include "platform/os/child_process.h"
#include "platform/os/dialog_presenter.h"
#include "platform/os/dialog_tool_arguments.h"

#include <cstdio>

namespace quorval {

void showErrorMessage(const char* text, double scale) {
    if (runChildProcess(zenityErrorArguments(text)) || runChildProcess(kdialogErrorArguments(text))) {
        return;
    }
    // Without a dialog tool: a message window of the toolkit's own.
    DialogPresenter* presenter = dialogPresenter();
    if (presenter != nullptr && presenter->showMessage(kErrorCaption, text != nullptr ? text : "", 0, scale)) {
        return;
    }
    // Without a display the message still reaches whoever reads stderr.
    std::fprintf(stderr, "KRV Quorval: %s %s\n", kErrorCaption, text != nullptr ? text : "");
}

}  // namespace quorval

#endif
