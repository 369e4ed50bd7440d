// The Windows edge of the program's UTF-8 text: every call into Windows that
// takes or gives a file name or text the user sees uses the wide (UTF-16)
// functions, and converts here, at that edge only.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace quorval {

// UTF-8 as UTF-16. Bytes that are not valid UTF-8 (a name kept by an older
// build) are read as the system's code page, as those builds wrote them.
std::wstring widen(std::string_view text);

// UTF-16 as UTF-8; a lone surrogate becomes the replacement character.
std::string narrow(std::wstring_view text);

}  // namespace quorval

#endif
