// Settings as files: one small text file per key (settings_text.h) in
// $XDG_CONFIG_HOME/Velmoraworks/KRVQV1/, ~/.config when the variable is unset
// or not an absolute path.
//
// A write collects the key's values and commit() replaces the file in one
// step (a temporary file in the same folder, then rename), so a crash or a
// second instance storing at the same moment never leaves a torn key. A file
// that cannot be read or does not parse counts as missing, and so does
// anything that is not a regular file (a FIFO, socket, device, folder or
// dangling link); opening one never waits.
#pragma once

#include "platform/os/settings_store.h"

#include <string>

namespace quorval {

class FileSettingsStore final : public SettingsStore {
public:
    // An empty folder means: found from the environment at every open, so
    // that a change of XDG_CONFIG_HOME takes effect at once.
    explicit FileSettingsStore(std::string folder = {});

    std::unique_ptr<SettingsKey> openForReading(const char* key) override;
    std::unique_ptr<SettingsKey> openForWriting(const char* key) override;

    // The folder holding the key files; empty when no home is known.
    std::string folder() const;

private:
    std::string fixedFolder;
};

// Folder from the environment, as described above.
std::string defaultSettingsFolder();

}  // namespace quorval
