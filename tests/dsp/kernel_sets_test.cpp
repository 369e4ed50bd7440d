// Every kernel set this processor runs against the generic one, the plain
// chain of the model: the same bits on every recursion of the detector after
// every block but the cell's outputs, which the kernels sum in another order
// and step through an attack's ten steps at once (within roundings, so
// within 1e-9 relative after any history), and outputs and meter within the same bound (the wider
// sets also evaluate the gain curves and the Valve with fused multiply-adds,
// and a chunk whose gains stand still scales its outputs with one factor),
// over block lengths that cut chunks and vector groups anywhere, and buffers
// at every alignment.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"
#include "dsp/kernels/kernel_set.h"
#include "tests/dsp/music_signal.h"

namespace {

constexpr double kOutputTolerance = 1e-9;  // relative
// Absolute, as the equivalence suite holds the meter: its filter, whose poles
// sit close to 1, turns the gains' last bits into larger differences.
constexpr double kMeterTolerance = 1e-9;

bool closeRelative(double ours, double generic) {
    return std::fabs(ours - generic) <= kOutputTolerance * std::fabs(generic);
}

// `outputsClose`: the outputs within kOutputTolerance, not bit for bit.
void expectSameSection(const CBiquad& a, const CBiquad& b, const char* name, bool outputsClose = false) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.x2, b.x2);
    if (outputsClose) {
        EXPECT_PRED2(closeRelative, a.y1, b.y1);
        EXPECT_PRED2(closeRelative, a.y2, b.y2);
    } else {
        EXPECT_EQ(a.y1, b.y1);
        EXPECT_EQ(a.y2, b.y2);
    }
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
    expectSameSection(a.optoFilter, b.optoFilter, "cell", true);
    expectSameSection(a.sideChainHighPassL, b.sideChainHighPassL, "high-pass left");
    expectSameSection(a.sideChainHighPassR, b.sideChainHighPassR, "high-pass right");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.noise[k], b.noise[k]) << "noise " << k;
    EXPECT_EQ(a.smoothedDrive, b.smoothedDrive);
    EXPECT_EQ(a.smoothedOutputGain, b.smoothedOutputGain);
    EXPECT_EQ(a.gainBias, b.gainBias);
    EXPECT_PRED2(closeRelative, a.envelope, b.envelope);
}

bool closeEnough(double ours, double generic) { return closeRelative(ours, generic); }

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

namespace {

// Runs the music signal through `engine` in blocks of `blocks` (in turn),
// the drive changed after the first block; `afterBlock` is called after each.
template <typename AfterBlock>
void runMusic(OptoCompressor& engine, int mode, const std::vector<int>& blocks, std::vector<float>& out,
              AfterBlock&& afterBlock) {
    constexpr int kFrames = 4000;
    const MusicSignal music = musicSignal(48000.0, kFrames);
    const std::vector<float>& left = music.left;
    const std::vector<float>& right = music.right;
    out.assign(2 * kFrames, 0.0f);
    start(engine, EngineSettings{mode, 4, 0.02, 9.5, 1.5, 48000.0});
    int done = 0;
    for (std::size_t b = 0; done < kFrames; ++b) {
        const int n = std::min(blocks[b % blocks.size()], kFrames - done);
        engine.processBlock(left.data() + done, right.data() + done, out.data() + done, out.data() + kFrames + done, n);
        done += n;
        afterBlock(done);
        if (b == 0)
            engine.setDrive(40.0);
    }
}

}  // namespace

// A vector set leaves the meter's steps through a block's last gains to the
// next block, which takes them beside its first input pass. Taken there or at
// once (as a bypassed block takes them), they leave the same history, bit for
// bit, and nothing else changes.
TEST(KernelSets, TheMetersStepsLeftToTheNextBlockComeOutAsIfTakenAtOnce) {
    const std::vector<std::vector<int>> patterns = {{64}, {512}, {37, 128, 1, 300}, {129, 2, 1024}};
    for (int set = 1; set < runnableKernelSetCount(); ++set) {
        for (const auto& blocks : patterns) {
            for (int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
                SCOPED_TRACE(std::string(runnableKernelSet(set).name) + " mode " + std::to_string(mode) +
                             " first block " + std::to_string(blocks[0]));
                OptoCompressor atOnce(runnableKernelSet(set)), later(runnableKernelSet(set));
                std::vector<double> atOnceMeter, laterMeter;
                std::vector<float> atOnceOut, laterOut;
                runMusic(atOnce, mode, blocks, atOnceOut, [&](int) {
                    OptoCompressorProbe::settleMeter(atOnce);
                    atOnceMeter.push_back(atOnce.getMeterGain());
                });
                runMusic(later, mode, blocks, laterOut, [&](int) { laterMeter.push_back(later.getMeterGain()); });
                EXPECT_EQ(laterMeter, atOnceMeter);
                EXPECT_EQ(laterOut, atOnceOut);
                expectSameSection(stateOf(atOnce).meterSmoother, stateOf(later).meterSmoother, "meter");
            }
        }
    }
}

// The meter's pending steps are taken before a bypassed block glides the
// meter back, and dropped with its history by suspend(): the meter follows
// the generic set's through both.
TEST(KernelSets, ABypassedBlockAndASuspendHandleTheMetersPendingSteps) {
    enum Action { kCompress, kBypass, kSuspend };
    const std::vector<std::vector<Action>> sequences = {
        {kCompress, kCompress, kBypass, kBypass, kCompress},
        {kCompress, kSuspend, kCompress, kCompress},
        {kCompress, kBypass, kSuspend, kCompress},
    };
    const MusicSignal music = musicSignal(48000.0, 64 * 8);
    for (int set = 1; set < runnableKernelSetCount(); ++set) {
        for (std::size_t q = 0; q < sequences.size(); ++q) {
            SCOPED_TRACE(std::string(runnableKernelSet(set).name) + " sequence " + std::to_string(q));
            OptoCompressor generic(genericKernelSet()), ours(runnableKernelSet(set));
            const EngineSettings settings{OptoCompressor::kModeClear, 4, 0.02, 40.0, 1.0, 48000.0};
            start(generic, settings);
            start(ours, settings);
            std::vector<float> outL(64), outR(64);
            int at = 0;
            for (Action action : sequences[q]) {
                for (OptoCompressor* e : {&generic, &ours}) {
                    if (action == kSuspend) {
                        e->suspend();
                        e->resume(48000.0);
                        continue;
                    }
                    e->setProcessMode(action == kBypass ? OptoCompressor::kModeOff : OptoCompressor::kModeClear);
                    e->processBlock(music.left.data() + at, music.right.data() + at, outL.data(), outR.data(), 64);
                }
                at += 64;
                EXPECT_NEAR(ours.getMeterGain(), generic.getMeterGain(), kMeterTolerance);
            }
            expectCloseMeter(stateOf(ours), stateOf(generic));
            // The meter has moved, so that 64 steps taken twice or not at all would show.
            EXPECT_LT(generic.getMeterGain(), 1.0 - 1e-6);
        }
    }
}
