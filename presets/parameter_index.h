// The twelve host parameters by index: five in use, the others spare
// (stored and saved, no effect). The editor's control tags are these indices.
#pragma once

namespace quorval {

enum ParameterIndex : int {
    kProcess = 0,
    kRatio = 2,
    kTime = 4,
    kCompression = 5,
    kOutput = 6,
};

inline constexpr int kNumParameters = 12;

}  // namespace quorval
