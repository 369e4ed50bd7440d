// Every kernel set this processor runs against the generic one, the plain
// chain of the model: the same bits on every recursion of the detector after
// every block, and outputs and meter within a few units in the last place
// (the wider sets evaluate the gain curves and the Valve with fused
// multiply-adds, and a chunk whose gains stand still scales its outputs with
// one factor), over block lengths that cut chunks and vector groups
// anywhere, and buffers at every alignment.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_probe.h"
#include "engine_setup.h"
#include "kernel_set.h"
#include "music_signal.h"

namespace {

constexpr double kOutputTolerance = 4e-15;  // relative: a few units in the last place
// Absolute, as the equivalence suite holds the meter: its filter, whose poles
// sit close to 1, turns the gains' last bits into larger differences.
constexpr double kMeterTolerance = 1e-10;

void expectSameSection(const CBiquad& a, const CBiquad& b, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.x2, b.x2);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.y2, b.y2);
    EXPECT_EQ(a.bias, b.bias);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.a1, b.a1);
    EXPECT_EQ(a.a2, b.a2);
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.b1, b.b1);
    EXPECT_EQ(a.b2, b.b2);
}

// The meter smooths the gains, which may differ in the last bits.
void expectCloseMeter(const EngineState& a, const EngineState& b) {
    const CBiquad& m = a.meterSmoother;
    const CBiquad& n = b.meterSmoother;
    EXPECT_EQ(m.bias, n.bias);
    for (const auto& [ours, generic] : {std::pair{m.x1, n.x1}, std::pair{m.x2, n.x2}, std::pair{m.y1, n.y1},
                                        std::pair{m.y2, n.y2}, std::pair{a.meterGain, b.meterGain}})
        EXPECT_NEAR(ours, generic, kMeterTolerance);
}

void expectSameState(const EngineState& a, const EngineState& b) {
    expectCloseMeter(a, b);
    expectSameSection(a.fastEnvelope, b.fastEnvelope, "fast follower");
    expectSameSection(a.slowEnvelope, b.slowEnvelope, "slow follower");
    expectSameSection(a.optoFilter, b.optoFilter, "cell");
    expectSameSection(a.sideChainHighPassL, b.sideChainHighPassL, "high-pass left");
    expectSameSection(a.sideChainHighPassR, b.sideChainHighPassR, "high-pass right");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.noise[k], b.noise[k]) << "noise " << k;
    EXPECT_EQ(a.smoothedDrive, b.smoothedDrive);
    EXPECT_EQ(a.smoothedOutputGain, b.smoothedOutputGain);
    EXPECT_EQ(a.gainBias, b.gainBias);
    EXPECT_EQ(a.envelope, b.envelope);
}

bool closeEnough(double ours, double generic) {
    return std::fabs(ours - generic) <= kOutputTolerance * std::fabs(generic);
}

bool closeEnough(float ours, float generic) { return ours == generic || ours == std::nextafter(generic, ours); }

struct Case {
    int mode;
    int step;
    std::vector<int> blocks;  // host block lengths, in turn
    double driveAfter;        // set after the first block: the gains glide
};

const Case kCases[] = {
    {OptoCompressor::kModeClear, 3, {512}, 9.5},
    {OptoCompressor::kModeValve, 3, {64}, 9.5},
    {OptoCompressor::kModeClear, 0, {1, 3, 4, 5, 37}, 128.0},
    {OptoCompressor::kModeValve, 6, {127, 128, 129, 300}, 0.125},
    {OptoCompressor::kModeValve, 5, {511, 513, 1024, 2}, 40.0},
    {OptoCompressor::kModeClear, 2, {256, 7, 1000}, 1.0},
};

// Runs both engines through `frames` of the music signal from `offset`
// samples into the buffers (every alignment of a vector register).
template <typename Sample>
void compare(const KernelSet& kernels, const Case& c, int offset) {
    constexpr int kFrames = 6000;
    const MusicSignal music = musicSignal(48000.0, kFrames + offset);
    const std::vector<Sample> left(music.left.begin(), music.left.end());
    const std::vector<Sample> right(music.right.begin(), music.right.end());
    std::vector<Sample> genericL(left.size()), genericR(left.size()), oursL(left.size()), oursR(left.size());
    EngineSettings settings{c.mode, c.step, 0.02, 9.5, 1.5, 48000.0};
    OptoCompressor generic(genericKernelSet()), ours(kernels);
    start(generic, settings);
    start(ours, settings);
    int done = 0;
    for (std::size_t b = 0; done < kFrames; ++b) {
        const int n = std::min(c.blocks[b % c.blocks.size()], kFrames - done);
        const int at = offset + done;
        generic.processBlock(left.data() + at, right.data() + at, genericL.data() + at, genericR.data() + at, n);
        ours.processBlock(left.data() + at, right.data() + at, oursL.data() + at, oursR.data() + at, n);
        done += n;
        SCOPED_TRACE("after " + std::to_string(done) + " frames");
        expectSameState(stateOf(ours), stateOf(generic));
        ASSERT_EQ(ours.getMeterGain(), stateOf(ours).meterGain);
        if (b == 0) {
            generic.setDrive(c.driveAfter);
            ours.setDrive(c.driveAfter);
        }
    }
    for (int i = offset; i < offset + kFrames; ++i) {
        ASSERT_TRUE(closeEnough(oursL[i], genericL[i])) << i << ": " << oursL[i] << " against " << genericL[i];
        ASSERT_TRUE(closeEnough(oursR[i], genericR[i])) << i << ": " << oursR[i] << " against " << genericR[i];
    }
}

}  // namespace

TEST(KernelSets, TheGenericSetComesFirstAndTheWidestLast) {
    ASSERT_GE(runnableKernelSetCount(), 2);
    EXPECT_EQ(&runnableKernelSet(0), &genericKernelSet());
    EXPECT_EQ(&runnableKernelSet(1), &sse2KernelSet());
    EXPECT_EQ(&runnableKernelSet(runnableKernelSetCount() - 1), &widestKernelSet());
}

TEST(KernelSets, EverySetAgreesWithTheGenericOne) {
    for (int set = 1; set < runnableKernelSetCount(); ++set) {
        const KernelSet& kernels = runnableKernelSet(set);
        for (const Case& c : kCases) {
            for (int offset = 0; offset < 4; ++offset) {
                SCOPED_TRACE(std::string(kernels.name) + " mode " + std::to_string(c.mode) + " step " +
                             std::to_string(c.step) + " offset " + std::to_string(offset));
                compare<double>(kernels, c, offset);
                compare<float>(kernels, c, offset);
            }
        }
    }
}
