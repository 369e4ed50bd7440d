// A small deterministic generator, so that the textures and therefore every
// generated bitmap come out byte for byte the same on each run.
#pragma once

#include <cstdint>

namespace artwork {

class SeededNoise {
public:
    explicit SeededNoise(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next() {
        // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    // Uniform in [-1, 1).
    double bipolar() { return static_cast<double>(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

private:
    std::uint64_t state;
};

}  // namespace artwork
