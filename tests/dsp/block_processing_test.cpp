#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/kernels/kernel_set.h"
#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"

namespace {

constexpr int kFrames = 2048;

// A stereo test signal with transients, rounded to float so that both sample
// formats receive the same values.
struct StereoSignal {
    std::vector<float> left = sine<float>(0.8, 997.0, kFrames);
    std::vector<float> right = sine<float>(0.3, 151.0, kFrames);
    // The same values for the double entry.
    std::vector<double> wideLeft{left.begin(), left.end()};
    std::vector<double> wideRight{right.begin(), right.end()};
};

// The noise value added to a channel, from a raw generator value.
double noiseOf(std::uint32_t n) { return (static_cast<double>(n) * 2.3283064365e-10 * 2.0 - 1.0) * 1e-10; }

}  // namespace

TEST(BlockProcessing, FloatAndDoubleAgreeBeforeTheFinalRounding) {
    for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
        for (const int step : {0, 3, 6}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " step " << step);
            EngineSettings settings;
            settings.processMode = mode;
            settings.ratioStep = step;
            settings.drive = 128.0;
            OptoCompressor floatEngine, doubleEngine;
            start(floatEngine, settings);
            start(doubleEngine, settings);

            const StereoSignal in;
            std::vector<float> floatL(kFrames), floatR(kFrames);
            floatEngine.processBlock(in.left.data(), in.right.data(), floatL.data(), floatR.data(), kFrames);

            std::vector<double> doubleL(kFrames), doubleR(kFrames);
            doubleEngine.processBlock(in.wideLeft.data(), in.wideRight.data(), doubleL.data(), doubleR.data(), kFrames);

            for (int n = 0; n < kFrames; ++n) {
                ASSERT_EQ(floatL[n], static_cast<float>(doubleL[n])) << n;
                ASSERT_EQ(floatR[n], static_cast<float>(doubleR[n])) << n;
            }
            // The meter's last output is worked out from the gains of the
            // block's last chunk, and the double entry's chunks are shorter:
            // the two readings agree far below anything a meter shows.
            EXPECT_NEAR(floatEngine.getMeterGain(), doubleEngine.getMeterGain(), 1e-12 * doubleEngine.getMeterGain());
        }
    }
}

// A host may switch entries between blocks, and the two entries cut a block
// into chunks of different lengths: the meter's steps and the noise one
// block leaves for the next still meet the other entry's first chunk, and
// every sample comes out as from an engine that keeps to the double entry.
TEST(BlockProcessing, EntriesMayAlternateFromBlockToBlock) {
    for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
        SCOPED_TRACE(mode);
        EngineSettings settings;
        settings.processMode = mode;
        settings.drive = 128.0;
        OptoCompressor alternating, doubleOnly;
        start(alternating, settings);
        start(doubleOnly, settings);
        const StereoSignal in;
        std::vector<double> expectedL(kFrames), expectedR(kFrames), doubleL(kFrames), doubleR(kFrames);
        std::vector<float> floatL(kFrames), floatR(kFrames);
        // Blocks longer and shorter than either entry's chunks, float and double in turn.
        const int blocks[] = {200, 45, 130, 64, 1, 333};
        for (int at = 0, b = 0; at < kFrames; at += blocks[b % 6], ++b) {
            const int block = std::min(kFrames - at, blocks[b % 6]);
            doubleOnly.processBlock(&in.wideLeft[at], &in.wideRight[at], &expectedL[at], &expectedR[at], block);
            if (b % 2 == 0) {
                alternating.processBlock(&in.left[at], &in.right[at], &floatL[at], &floatR[at], block);
                for (int n = at; n < at + block; ++n) {
                    ASSERT_EQ(floatL[n], static_cast<float>(expectedL[n])) << n;
                    ASSERT_EQ(floatR[n], static_cast<float>(expectedR[n])) << n;
                }
            } else {
                alternating.processBlock(&in.wideLeft[at], &in.wideRight[at], &doubleL[at], &doubleR[at], block);
                for (int n = at; n < at + block; ++n) {
                    ASSERT_EQ(doubleL[n], expectedL[n]) << n;
                    ASSERT_EQ(doubleR[n], expectedR[n]) << n;
                }
            }
            EXPECT_NEAR(alternating.getMeterGain(), doubleOnly.getMeterGain(), 1e-12 * doubleOnly.getMeterGain());
        }
    }
}

TEST(BlockProcessing, OutputLevelIsGainTimesInputWhateverTheDrive) {
    EngineSettings settings;
    settings.outputGain = 2.0;
    OptoCompressor engine, detectorOnly;
    start(engine, settings);
    start(detectorOnly, settings);

    const std::vector<double> in = sine(0.5, 440.0, kFrames);
    std::vector<double> outL(kFrames), outR(kFrames);
    engine.processBlock(in.data(), in.data(), outL.data(), outR.data(), kFrames);

    // After suspend the gains sit at their targets, so the detector sees input * drive.
    for (int n = 0; n < kFrames; ++n) {
        // The detector is fed the driven sample, but the expected output below has no drive
        // factor: it is the detector's gain times the undriven input times the output gain of 2. A
        // drive that leaked into the level would break the match.
        const double preGained = in[n] * settings.drive;
        const double g = detectorStep(detectorOnly, preGained, preGained);
        // Samples near zero are left out of the comparison only. Their detector step above still
        // has to run, or detectorOnly would fall behind the engine.
        if (std::fabs(in[n]) > 0.1) {
            ASSERT_NEAR(outL[n], g * in[n] * 2.0, 1e-9) << n;
            ASSERT_NEAR(outR[n], g * in[n] * 2.0, 1e-9) << n;
        }
    }
}

TEST(BlockProcessing, FirstNoiseValueGoesLeftAndSecondRight) {
    OptoCompressor engine, generator;
    start(engine);
    // With silent input only the noise is left in the output, scaled alike in both channels, so
    // that scale cancels in left / right and the test need not know it.
    const double zero = 0.0;
    double left = 0.0, right = 0.0;
    engine.processBlock(&zero, &zero, &left, &right, 1);
    // The order of these two calls is the point of the test: the first value drawn belongs to the
    // left channel. A raw value of 2166752657 gives about 0.504486 * 2 - 1 = 0.00897, times 1e-10,
    // hence a small positive left sample.
    const double noiseL = noiseOf(nextNoise(generator));
    const double noiseR = noiseOf(nextNoise(generator));
    EXPECT_GT(left, 0.0);
    EXPECT_LT(right, 0.0);
    EXPECT_NEAR(left / right, noiseL / noiseR, 1e-12);
}

TEST(BlockProcessing, MonoInputFeedsBothChannelsWhichStillGetTheirOwnNoise) {
    OptoCompressor mono, stereo;
    start(mono);
    start(stereo);
    const StereoSignal in;
    std::vector<float> monoL(kFrames), monoR(kFrames), stereoL(kFrames), stereoR(kFrames);
    // Passing one pointer for both inputs makes this the mono call. The stereo engine gets equal
    // values at a second address, so the two calls differ in nothing but the pointers.
    mono.processBlock(in.left.data(), in.left.data(), monoL.data(), monoR.data(), kFrames);
    const std::vector<float> copy = in.left;
    stereo.processBlock(in.left.data(), copy.data(), stereoL.data(), stereoR.data(), kFrames);
    EXPECT_EQ(monoL, stereoL);
    EXPECT_EQ(monoR, stereoR);

    // On silence the outputs consist of noise alone, so any two equal samples would mean that both
    // channels had been given the same noise value.
    std::vector<double> silence(64, 0.0), outL(64), outR(64);
    mono.processBlock(silence.data(), silence.data(), outL.data(), outR.data(), 64);
    for (int n = 0; n < 64; ++n)
        EXPECT_NE(outL[n], outR[n]) << n;
}

TEST(BlockProcessing, MonoOutputKeepsTheRightResult) {
    OptoCompressor mono, stereo;
    start(mono);
    start(stereo);
    const StereoSignal in;
    std::vector<float> shared(kFrames), stereoL(kFrames), stereoR(kFrames);
    // Both outputs share one buffer, so each frame has room for one result, and the right one must
    // be what remains after the block.
    mono.processBlock(in.left.data(), in.right.data(), shared.data(), shared.data(), kFrames);
    stereo.processBlock(in.left.data(), in.right.data(), stereoL.data(), stereoR.data(), kFrames);
    EXPECT_EQ(shared, stereoR);
}

TEST(BlockProcessing, InPlaceBuffersGiveTheSameResult) {
    for (const int mode : {OptoCompressor::kModeOff, OptoCompressor::kModeValve}) {
        SCOPED_TRACE(mode);
        EngineSettings settings;
        settings.processMode = mode;
        OptoCompressor inPlace, separate;
        start(inPlace, settings);
        start(separate, settings);
        const StereoSignal in;
        std::vector<float> left = in.left, right = in.right;
        // Input and output are the same memory here, so a sample overwritten before its last read
        // would make the result differ from the separate buffers.
        inPlace.processBlock(left.data(), right.data(), left.data(), right.data(), kFrames);
        std::vector<float> outL(kFrames), outR(kFrames);
        separate.processBlock(in.left.data(), in.right.data(), outL.data(), outR.data(), kFrames);
        EXPECT_EQ(left, outL);
        EXPECT_EQ(right, outR);
    }
}

TEST(BlockProcessing, NoFramesProcessesNothing) {
    OptoCompressor engine;
    start(engine);
    float sample = 0.5f;
    // A negative count must behave like zero: the buffers stay untouched and no state moves.
    for (const int frames : {0, -1}) {
        engine.processBlock(&sample, &sample, &sample, &sample, frames);
        EXPECT_EQ(sample, 0.5f);
    }
    // This is the generator's first value after a start, so neither call has drawn any noise.
    EXPECT_EQ(nextNoise(engine), 2166752657u);
    EXPECT_EQ(engine.getMeterGain(), 1.0);
}

// The gains approach their targets exponentially. After one time constant 1 - 1/e = 0.632 of the
// way is done, so 1000 samples mean a step of about a thousandth of the remaining distance per
// sample.
TEST(BlockProcessing, OutputGainChangeGlidesToAbout63PercentIn1000Samples) {
    OptoCompressor engine;
    start(engine);
    engine.setOutputGain(2.0);
    engine.setDrive(engine.getDrive() * 2.0);
    // Read after the setters and before the block. A setter that moved the smoothed value at once,
    // instead of only its target, would leave no glide to measure and fail below.
    const double driveBefore = stateOf(engine).smoothedDrive;
    std::vector<double> block(1000, 0.25), out(1000);
    engine.processBlock(block.data(), block.data(), out.data(), out.data(), 1000);
    // The gain goes from 1 to 2, a distance of 1, so the difference is already the fraction
    // covered. The drive doubles, so its distance equals driveBefore and has to be divided out.
    EXPECT_NEAR(stateOf(engine).smoothedOutputGain - 1.0, 0.632, 0.001);
    EXPECT_NEAR((stateOf(engine).smoothedDrive - driveBefore) / driveBefore, 0.632, 0.001);
}

TEST(BlockProcessing, RatioStepIsForcedIntoRangeAtTheBlockStart) {
    struct Case {
        int requested, forced;
    };
    // Covers a value below the range, one just above it, one far above it and one inside it, which
    // must stay as it is. A block of a single frame is enough to apply the limit.
    for (const Case c : {Case{-4, 0}, Case{7, 6}, Case{42, 6}, Case{5, 5}}) {
        SCOPED_TRACE(c.requested);
        OptoCompressor engine;
        start(engine);
        engine.setRatioStep(c.requested);
        double sample = 0.1;
        engine.processBlock(&sample, &sample, &sample, &sample, 1);
        EXPECT_EQ(engine.getRatioStep(), c.forced);
    }
}

// Every kernel set this processor runs. The generic and baseline sets' Valve
// gives exactly valve()'s bits; the wider sets evaluate it with fused multiply-adds, within
// a few units in the last place of it (both forms round on their own; up to
// about 6.4e-16 relative over such signals).
TEST(BlockProcessing, ValveSaturatesTheCompressedSignalWithTheConstantsOfTheRatioStep) {
    struct Case {
        int step;
        double positiveLimit, negativeLimit;
    };
    for (int set = 0; set < runnableKernelSetCount(); ++set) {
        const KernelSet& kernels = runnableKernelSet(set);
        SCOPED_TRACE(kernels.name);
        // The sets are told apart by address, so runnableKernelSet() has to return the very
        // objects that genericKernelSet() and sse2KernelSet() return.
        const double tolerance = &kernels == &genericKernelSet() || &kernels == &sse2KernelSet() ? 0.0 : 1e-15;
        // An arctangent levels off at pi / 2, so the positive limit is a scale times 1.5708: 22.4
        // gives about 35.19 for step 0. The negative limit is 1.5625 times the same scale, 22.4 *
        // 1.5625 = 35, and so lies slightly closer to zero.
        for (const Case c : {Case{0, 22.4 * 1.5707963267948966, -35.0}, Case{3, 5.6568 * 1.5707963267948966, -8.83875},
                             Case{6, 2.8 * 1.5707963267948966, -4.375}}) {
            SCOPED_TRACE(c.step);
            // With unity drive and output gain, Clear writes exactly what Valve saturates.
            EngineSettings settings;
            settings.ratioStep = c.step;
            settings.drive = 1.0;
            OptoCompressor valve(kernels), clear(kernels);
            settings.processMode = OptoCompressor::kModeValve;
            start(valve, settings);
            settings.processMode = OptoCompressor::kModeClear;
            start(clear, settings);

            // The left sine is large enough to push the valve to its limits, while the right one
            // stays at moderate levels.
            std::vector<double> left = sine(1e4, 100.0, kFrames);
            const std::vector<double> right = sine(-30.0, 330.0, kFrames);
            // Samples far beyond any signal (the chain holds them to its input
            // limit), each beside ordinary ones in a group of lanes (the sine
            // sweeps those through every range of the arctangent): every sample
            // still gets what valve() gives.
            for (int n = kFrames / 3; n < kFrames / 3 + 512; n += 8)
                left[static_cast<std::size_t>(n + 1)] = (n / 8) % 4 == 3 ? -1e25 : 1e25;
            std::vector<double> valveL(kFrames), valveR(kFrames), clearL(kFrames), clearR(kFrames);
            // Both engines must get identical blocks from the same starting state. Only then does
            // the Clear output equal, sample by sample, the signal that the other engine
            // saturated.
            valve.processBlock(left.data(), right.data(), valveL.data(), valveR.data(), kFrames);
            clear.processBlock(left.data(), right.data(), clearL.data(), clearR.data(), kFrames);

            const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(c.step);
            for (int n = 0; n < kFrames; ++n) {
                const double expectedL = OptoCompressor::valve(clearL[n], shape.ceiling, shape.drive);
                const double expectedR = OptoCompressor::valve(clearR[n], shape.ceiling, shape.drive);
                // With a tolerance of zero this demands equality. Written as "at most", it also
                // fails on NaN, for which every such comparison is false.
                ASSERT_LE(std::fabs(valveL[n] - expectedL), tolerance * std::fabs(expectedL)) << n;
                ASSERT_LE(std::fabs(valveR[n] - expectedR), tolerance * std::fabs(expectedR)) << n;
                ASSERT_LE(valveL[n], c.positiveLimit) << n;
                ASSERT_GE(valveL[n], c.negativeLimit) << n;
            }
        }
    }
}

// Off copies the buffers exactly and leaves the compressor where it was.
class BypassTest : public ::testing::Test {
protected:
    // The shared block takes both engines away from their starting state, so that a bypass that
    // reset or advanced anything would show. Only then is one of them switched to Off; the twin
    // keeps its mode.
    void SetUp() override {
        EngineSettings settings;
        start(engine, settings);
        start(twin, settings);
        const StereoSignal in;
        std::vector<float> outL(kFrames), outR(kFrames);
        for (OptoCompressor* e : {&engine, &twin})
            e->processBlock(in.left.data(), in.right.data(), outL.data(), outR.data(), kFrames);
        engine.setProcessMode(OptoCompressor::kModeOff);
    }

    OptoCompressor engine;
    OptoCompressor twin;  // ran the same compressed block, but no bypass
};

namespace {

// Exact comparison is intended: a single tick flips the bias and shifts the history, so even one
// step taken during bypass shows up.
void expectSameState(const CBiquad& a, const CBiquad& b) {
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.bias, b.bias);
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.a1, b.a1);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.x2, b.x2);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.y2, b.y2);
}

}  // namespace

TEST_F(BypassTest, CopiesEverySampleBitForBit) {
    // The values are ones that arithmetic could alter: negative zero, denormals that may be
    // flushed to zero, and levels far above the limit the compressing modes apply.
    const float denormal = std::numeric_limits<float>::denorm_min();
    const std::vector<float> left = {0.0f, -0.0f, denormal, -1.0f, 123456.78f, 1e-30f, 0.3f, -7.5e8f};
    const std::vector<float> right = {1.0f, 0.5f, -denormal, 3.4e38f, -0.0f, 2.0f, -0.3f, 0.1f};
    std::vector<float> outL(left.size()), outR(right.size());
    engine.processBlock(left.data(), right.data(), outL.data(), outR.data(), static_cast<int>(left.size()));
    // memcmp instead of ==, because 0.0f == -0.0f holds although their bits differ.
    EXPECT_EQ(std::memcmp(outL.data(), left.data(), left.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(outR.data(), right.data(), right.size() * sizeof(float)), 0);

    const std::vector<double> wide = {-0.0, 1e-310, 0.1, -123.456};
    std::vector<double> outWide(wide.size());
    engine.processBlock(wide.data(), wide.data(), outWide.data(), outWide.data(), static_cast<int>(wide.size()));
    EXPECT_EQ(std::memcmp(outWide.data(), wide.data(), wide.size() * sizeof(double)), 0);
}

TEST_F(BypassTest, LeavesDetectorGainsAndNoiseAloneWhileTheMeterReturnsToOne) {
    const double meterBefore = engine.getMeterGain();
    // A meter already close to 1 would make the check of its return meaningless.
    ASSERT_LT(meterBefore, 0.9);
    const StereoSignal in;
    std::vector<float> outL(kFrames), outR(kFrames);
    for (int block = 0; block < 40; ++block)
        engine.processBlock(in.left.data(), in.right.data(), outL.data(), outR.data(), kFrames);

    // The meter glides back over the 40 * 2048 = 81920 bypassed frames. It is the one value here
    // that is expected to move, so it is compared with 1 and not with the twin.
    EXPECT_NEAR(engine.getMeterGain(), 1.0, 1e-6);
    EXPECT_EQ(stateOf(engine).envelope, stateOf(twin).envelope);
    EXPECT_EQ(stateOf(engine).smoothedDrive, stateOf(twin).smoothedDrive);
    EXPECT_EQ(stateOf(engine).smoothedOutputGain, stateOf(twin).smoothedOutputGain);
    EXPECT_EQ(stateOf(engine).gainBias, stateOf(twin).gainBias);
    expectSameState(stateOf(engine).fastEnvelope, stateOf(twin).fastEnvelope);
    expectSameState(stateOf(engine).slowEnvelope, stateOf(twin).slowEnvelope);
    expectSameState(stateOf(engine).optoFilter, stateOf(twin).optoFilter);
    expectSameState(stateOf(engine).sideChainHighPassL, stateOf(twin).sideChainHighPassL);
    expectSameState(stateOf(engine).sideChainHighPassR, stateOf(twin).sideChainHighPassR);
    // Drawing a value advances the generator, so one draw from each engine shows whether they
    // stand at the same place, and with it that bypass used no noise.
    EXPECT_EQ(nextNoise(engine), nextNoise(twin));
}

TEST_F(BypassTest, CompressionResumesFromTheStateItHad) {
    std::vector<double> in = sine(0.5, 500.0, 256), bypassed(256), outEngine(256), outTwin(256);
    engine.processBlock(in.data(), in.data(), bypassed.data(), bypassed.data(), 256);
    // The twin still runs in the mode it was started with, so the comparison below relies on Clear
    // being the default of EngineSettings.
    engine.setProcessMode(OptoCompressor::kModeClear);
    engine.processBlock(in.data(), in.data(), outEngine.data(), outEngine.data(), 256);
    twin.processBlock(in.data(), in.data(), outTwin.data(), outTwin.data(), 256);
    // Had the bypassed block touched the detector, the smoothed gains or the noise, the engine
    // would be ahead of the twin and the samples would differ.
    EXPECT_EQ(outEngine, outTwin);
}
