// Reading a file whole and replacing a file without ever leaving it half
// written. Paths are full paths in UTF-8; the process's current directory is
// never used or changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorval {

// Why a file could not be read or written, for the second line of a message.
enum class FileProblem {
    none,
    notFound,
    permissionDenied,
    isAFolder,
    readOnly,
    noSpace,
    readFailed,
    writeFailed,
};

// The system's reason in a few words ("permission denied"); empty for none.
const char* describeFileProblem(FileProblem problem);

// Opens read-only, so read-only files load. At most `limit` bytes are read:
// a longer file (or an endless device) yields its first `limit` bytes.
// nullopt when the file cannot be opened or a read fails; `problem`, when
// given, then says why.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t limit,
                                                       FileProblem* problem = nullptr);

// Writes `bytes` into a temporary file beside `path`, checking every write,
// flush and close, then renames it over `path`. On any failure the temporary
// file is removed, an existing file at `path` is left as it was, the answer
// is false and `problem`, when given, says why. A read-only target is not
// replaced.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileProblem* problem = nullptr);

}  // namespace quorval
