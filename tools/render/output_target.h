// An output path taken for what it is. A plain file (or a name not yet
// taken) is written under a temporary name beside it and renamed over it
// when complete; through a symbolic link, the link stays and its target is
// written that way. A FIFO or a character device is written in place as a
// stream (streaming formats only), as is standard output unless it is a
// file, which is written in place. A folder, a block device, a socket or a
// terminal is refused before anything is opened for writing.
#pragma once

#include "tools/render/output_sink.h"
#include "tools/render/temporary_output_file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Throws HostError when the path cannot take audio (see above); makes no
// file and opens nothing. For "-", standard output.
void checkOutputPath(const std::string& path);

// The file a temporary output replaces: the path, or where its chain of
// symbolic links ends. The same path for anything that is not a plain file.
std::filesystem::path resolvedOutputPath(const std::filesystem::path& path);

class OutputTarget {
public:
    // Throws HostError (checkOutputPath, or the open failing). Opening a
    // FIFO waits for its reader.
    explicit OutputTarget(const std::string& path);
    ~OutputTarget();  // without commit(): a temporary file is removed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    OutputSink& sink() { return *bytes; }
    // Standard output, a FIFO or a device: what was written stays written.
    bool writesInPlace() const { return !temporary; }
    // After the writer has closed: the file renamed into place. Throws HostError.
    void commit();

private:
    std::string shown;
    std::optional<TemporaryOutputFile> temporary;
    int streamDescriptor = -1;  // a FIFO or device we opened
    std::unique_ptr<OutputSink> bytes;
};
