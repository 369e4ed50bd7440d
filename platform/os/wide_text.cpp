#include "platform/os/wide_text.h"

#ifdef _WIN32

#include "platform/os/utf8_text.h"

#include <windows.h>

#include <climits>

namespace quorval {

std::wstring widen(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const UINT codePage = isValidUtf8(text) ? CP_UTF8 : CP_ACP;
    const int size = static_cast<int>(text.size());
    const int wanted = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (wanted <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wanted), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), wanted);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int wanted = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (wanted <= 0) {
        return {};
    }
    std::string narrowed(static_cast<std::size_t>(wanted), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrowed.data(), wanted, nullptr, nullptr);
    return narrowed;
}

}  // namespace quorval

#endif
