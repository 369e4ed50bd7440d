// The wide kernel sets make the noise eight generator steps at a time from
// states made before, after a first run of single steps. Whatever the
// generators' states and however many values a chunk asks for, the dither
// and the states left behind must be those of nextNoise(), value by value.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/kernel_passes.h"
#include "dsp/model/constants.h"
#include "dsp/kernels/lanes.h"
#include "dsp/model/noise.h"

namespace {

// The generators' states to start from: the engine's seeds, all bits set,
// single bits (the lowest, the highest, one in each generator's new bits)
// and states met well into a run.
constexpr std::uint32_t kStarts[][3] = {
    {quorval_model::kNoiseSeeds[0], quorval_model::kNoiseSeeds[1], quorval_model::kNoiseSeeds[2]},
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    {1u, 1u, 1u},
    {0x80000000u, 0x80000000u, 0x80000000u},
    {1u << 12, 1u << 19, 1u << 16},
    {0x9E3779B9u, 0x7F4A7C15u, 0x85EBCA6Bu},
    {2166752657u, 433761069u, 3735928559u},
};

struct Expected {
    std::vector<double> dither;
    std::uint32_t after[3];
};

Expected noiseOf(const std::uint32_t (&start)[3], int values) {
    Expected e{{}, {start[0], start[1], start[2]}};
    for (int v = 0; v < values; ++v) {
        const double value = static_cast<double>(quorval_model::nextNoise(e.after));
        e.dither.push_back(quorval_model::ditherOf(quorval_lanes::Scalar{value}).v);
    }
    return e;
}

TEST(NoisePass, EveryLengthFromEveryStartAsNextNoise) {
    constexpr int kMostValues = 2 * BlockScratch::kFrames;
    for (int set = 0; set < runnableSetPassesCount(); ++set) {
        const SetPasses& kernels = runnableSetPasses(set);
        if (!kernels.envelopeWithNoise)
            continue;
        for (const auto& start : kStarts) {
            for (int values = 0; values <= kMostValues; ++values) {
                const Expected expected = noiseOf(start, values);
                BlockScratch s;  // a resting envelope: only the noise matters here
                EnvelopeState cell{0.0, 0.0, 0.0, 0.0, 1e-12, 0.001};
                std::vector<double> dither(kMostValues + 4, -1.0);
                std::uint32_t generators[3] = {start[0], start[1], start[2]};
                kernels.envelopeWithNoise(s, 4, cell, dither.data(), values, generators);
                for (int v = 0; v < values; ++v)
                    ASSERT_EQ(dither[v], expected.dither[v])
                        << kernels.name << ", " << values << " values from " << start[0] << ", value " << v;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(generators[k], expected.after[k])
                        << kernels.name << ", " << values << " values from " << start[0] << ", generator " << k;
            }
        }
    }
}

}  // namespace
