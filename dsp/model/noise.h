#pragma once

// Three xorshift-style generators combined; their value, scaled to a
// +-1e-10 dither, is added to each pre-gained sample so that the detector
// never sees exact silence. Two values per sample: the first goes left.

#include <cstdint>

#include "dsp/model/constants.h"

namespace quorval_model {

inline std::uint32_t nextNoise(std::uint32_t (&s)[3]) {
    s[0] = ((((s[0] >> 9) ^ s[0]) >> 6) & 0x1FFFu) ^ (s[0] << 13);
    s[1] = ((((s[1] >> 2) ^ s[1]) >> 7) & 0xFFFFFu) ^ (s[1] << 20);
    s[2] = ((((s[2] >> 6) ^ s[2]) >> 8) & 0x1FFFFu) ^ (s[2] << 17);
    return s[0] ^ s[1] ^ s[2];
}

// Generator values (as doubles, in lanes) as the dither they add, in [-1e-10, 1e-10).
template <typename V>
[[gnu::always_inline]] inline V ditherOf(V value) {
    return ((value * V::fill(kNoiseToUnit)) * V::fill(2.0) - V::fill(1.0)) * V::fill(kNoiseAmplitude);
}

}  // namespace quorval_model
