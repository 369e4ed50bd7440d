// The processor's state as hosts save it: the twelve values, the bypass, the
// program selection and the whole program table (names and values), in a
// byte format of our own: "KQV3", a version and the length of what follows,
// all little-endian, so that a session moves between platforms and builds.
// A reader takes the fields it knows and skips what a later build appends.
#pragma once

#include "platform/vst3/component.h"
#include "vst3/program_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorval::vst3 {

struct SavedState {
    ProgramTable::Values values{};
    bool bypass = false;
    ProgramTable::Contents programs;
};

inline constexpr std::uint32_t kStateVersion = 1;

std::vector<std::uint8_t> encodeState(const SavedState& state);
// Nothing for bytes that are not a whole state of ours: a wrong magic or
// version, a short payload, a value that is not a number in [0, 1], a
// selection outside the table, a bypass byte other than 0 or 1.
std::optional<SavedState> decodeState(std::span<const std::uint8_t> bytes);

// At the stream's current position. Writing reports whether every byte was
// taken; reading takes exactly one state's bytes (header and payload) and
// gives nothing when the stream ends early or the bytes are damaged.
bool writeState(::vst3::IBStream* stream, const SavedState& state);
std::optional<SavedState> readState(::vst3::IBStream* stream);

}  // namespace quorval::vst3
