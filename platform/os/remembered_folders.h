// The folder the user last chose a file in, for each kind of file (presets,
// banks), so that the next dialog for that kind starts there. Shared by every
// editor of the process; kept while the process runs.
#pragma once

#include <string>

namespace quorval {

enum class RememberedKind { preset, bank };

// The folder last used for `kind`; else the folder last used for any kind;
// else empty.
std::string rememberedFolder(RememberedKind kind);
// Notes `folder` (UTF-8) as the one last used for `kind`; an empty one is
// ignored.
void rememberFolder(RememberedKind kind, const std::string& folder);
// Forgets every folder, as at the start of the process.
void forgetRememberedFolders();

}  // namespace quorval
