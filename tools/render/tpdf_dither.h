// Triangular (TPDF) dither noise: the sum of two independent uniform values
// of one least significant bit peak to peak each, so from -1 to +1 bit.
// That width makes the rounding error's mean and power independent of the
// signal (a narrower triangle leaves the distortion's harmonics standing).
// Seeded, so the same render gives the same file every time; each output
// gets a seed of its own (ditherSeedFor), so two files summed later do not
// carry the same noise twice.
#pragma once

#include <cstdint>
#include <string_view>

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

// A seed from a name (FNV-1a), the same on every machine.
constexpr std::uint64_t ditherSeedFor(std::string_view name) {
    std::uint64_t hash = 0xcbf2'9ce4'8422'2325ULL;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x0000'0100'0000'01b3ULL;
    }
    return hash;
}
