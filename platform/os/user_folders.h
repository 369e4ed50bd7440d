// The user's own folder, where a file dialog starts before the user has
// chosen any file: Documents on Windows, the home folder on Linux. Never the
// process's current directory, which belongs to the host.
#pragma once

#include <string>

namespace quorval {

// UTF-8 (on Linux the bytes the system gives); empty when there is none.
std::string userDocumentsFolder();

}  // namespace quorval
