// The program table from the controller to the processor: what the editor
// changes in it beyond parameter values (a program's name, a preset or bank
// file loaded) travels as one message holding a whole state, so that the
// processor, whose state the host saves, keeps the same table.
#pragma once

#include "platform/vst3/connection.h"
#include "platform/vst3/controller.h"
#include "vst3/saved_state.h"

#include <optional>

namespace quorval::vst3 {

inline constexpr const char* kProgramTableMessage = "KRVQuorval programs";
inline constexpr const char* kProgramTableAttribute = "state";

// Sends `state` to `peer` in a message the host creates; false when the
// host makes no message or the peer refuses it.
bool sendProgramTable(::vst3::IHostApplication* host, ::vst3::IConnectionPoint* peer, const SavedState& state);
// The state a message carries, or nothing for another message or damaged bytes.
std::optional<SavedState> programTableOf(::vst3::IMessage* message);

}  // namespace quorval::vst3
