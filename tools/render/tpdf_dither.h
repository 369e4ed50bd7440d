// Triangular (TPDF) dither noise: the sum of two independent uniform values
// of one least significant bit peak to peak each, so from -1 to +1 bit.
// That width makes the rounding error's mean and power independent of the
// signal (a narrower triangle leaves the distortion's harmonics standing).
// Seeded, so the same render gives the same file every time.
#pragma once

#include <cstdint>

class TpdfDither {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x5155'4f52'5641'4cULL;

    explicit TpdfDither(std::uint64_t seed = kDefaultSeed) : state(seed) {}

    // In bits, from -1 to +1, most often near 0.
    double next() { return uniform() + uniform() - 1.0; }

private:
    // splitmix64: a full-period generator with well-mixed output bits.
    double uniform() {
        state += 0x9e37'79b9'7f4a'7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;  // [0, 1)
    }

    std::uint64_t state;
};
