// Settings in the Windows registry: SOFTWARE\Velmoraworks\KRVQV1\<key>.
//
// Writes go to HKEY_CURRENT_USER: HKEY_LOCAL_MACHINE needs administrator
// rights since Vista, so in a normal host every write there would fail in
// silence. A key or value missing under HKEY_CURRENT_USER is read from the
// same path under HKEY_LOCAL_MACHINE, where an elevated or older installation
// put it. The fallback is per value: otherwise the first default preference
// written for the user would hide every machine-wide preference.
#pragma once

#include "platform/os/settings_store.h"

namespace quorval {

inline constexpr char kRegistryProductPath[] = "SOFTWARE\\Velmoraworks\\KRVQV1";

class RegistrySettingsStore final : public SettingsStore {
public:
    std::unique_ptr<SettingsKey> openForReading(const char* key) override;
    std::unique_ptr<SettingsKey> openForWriting(const char* key) override;
};

}  // namespace quorval
