#include "platform/os/preferences.h"

#include "platform/os/settings_store.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace quorval {

static_assert(std::endian::native == std::endian::little,
              "settings hold little-endian floats; a big-endian build must swap bytes");

float readPreference(const char* name, float fallback) {
    const std::unique_ptr<SettingsKey> key = settingsStore().openForReading(kPreferencesKey);
    if (!key) {
        return fallback;
    }
    unsigned char bytes[sizeof(float)];
    const std::optional<std::size_t> length = key->read(name, bytes, sizeof bytes);
    // An empty optional compares unequal to 4, so a missing value and a shorter one both end here.
    if (length != sizeof bytes) {
        return fallback;
    }
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return std::isfinite(value) ? value : fallback;
}

int writePreference(const char* name, float value) {
    if (!std::isfinite(value)) {
        return 1;
    }
    const std::unique_ptr<SettingsKey> key = settingsStore().openForWriting(kPreferencesKey);
    if (!key) {
        return 2;
    }
    if (!key->write(name, SettingsValueType::binary, &value, sizeof value)) {
        return 3;
    }
    // The codes 1 to 4 tell which step failed.
    return key->commit() ? 0 : 4;
}

}  // namespace quorval
