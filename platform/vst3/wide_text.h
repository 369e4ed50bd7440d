// UTF-8 inside, UTF-16 at the VST 3 edge: conversions into and out of the
// interface's fixed-size char16 fields.
#pragma once

#include "platform/vst3/base.h"

#include <cstddef>
#include <string>

namespace vst3 {

// Writes `text` (UTF-8) into `out` as UTF-16, cut at a whole character to
// fit `capacity` units including the terminating 0; capacity 0 writes nothing.
// A malformed UTF-8 sequence becomes U+FFFD.
void copyToWide(const char* text, char16* out, std::size_t capacity);

// The UTF-16 text at `text`, at most `capacity` units or up to its 0, as
// UTF-8; a lone surrogate becomes U+FFFD. Null gives "".
std::string fromWide(const char16* text, std::size_t capacity);

// Copies `text` into an 8-bit field of `capacity` bytes, zero-filled and
// always terminated.
void copyToField(const char* text, char* out, std::size_t capacity);

}  // namespace vst3
