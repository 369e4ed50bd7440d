// Single 4-byte float values of the "Preferences" key.
#pragma once

namespace quorval {

// The stored value, or fallback when the key or value is missing, the value
// is not exactly 4 bytes long, or it is not a finite number.
float readPreference(const char* name, float fallback);

// Stores value as 4 bytes (IEEE-754 single, little-endian). 0 on success,
// non-zero when the key cannot be created, the value cannot be set, or value
// is not a finite number.
int writePreference(const char* name, float value);

}  // namespace quorval
