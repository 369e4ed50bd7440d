// Input no signal should carry: NaN, infinities and finite samples far beyond
// any level. The chain takes a non-finite sample as silence and holds a huge
// one to the input limit, so its state stays finite and the output recovers.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/kernels/kernel_set.h"
#include "tests/dsp/engine_setup.h"
#include "tests/dsp/music_signal.h"

namespace {

constexpr int kBlock = 512;           // four chunks of the block passes
constexpr int kBadBlockStart = 1024;  // the bad sample lies in the third block
constexpr double kLimit = 1000.0;     // what the chain holds a huge sample to
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFloatMax = std::numeric_limits<float>::max();

// Where in the block the bad sample lies: at either edge of the block and of
// an inner chunk, and in the middle of both.
constexpr int kOffsets[] = {0, 64, 127, 128, 300, kBlock - 1};

enum Channels { kLeft = 1, kRight = 2, kBoth = 3 };

struct BadValue {
    double value;
    double takenAs;  // what the chain must see instead
    bool doubleEntryOnly;
};

constexpr BadValue kBadValues[] = {
    {kNaN, 0.0, false},      {kInf, 0.0, false},         {-kInf, 0.0, false},          {1e300, kLimit, true},
    {-1e300, -kLimit, true}, {kFloatMax, kLimit, false}, {-kFloatMax, -kLimit, false},
};

template <typename Sample>
struct Stereo {
    std::vector<Sample> left, right;
};

// A loud mix (it drives the cell hard) in the sample format under test.
template <typename Sample>
Stereo<Sample> cleanSignal(int frames) {
    const MusicSignal music = musicSignal(44100.0, frames);
    return {std::vector<Sample>(music.left.begin(), music.left.end()),
            std::vector<Sample>(music.right.begin(), music.right.end())};
}

template <typename Sample>
Stereo<Sample> withSample(Stereo<Sample> in, int at, int channels, double value) {
    if (channels & kLeft)
        in.left[static_cast<std::size_t>(at)] = static_cast<Sample>(value);
    if (channels & kRight)
        in.right[static_cast<std::size_t>(at)] = static_cast<Sample>(value);
    return in;
}

// Runs `in` through a started engine in blocks of kBlock frames; with
// `suspendAfter`, the host suspends and resumes after block number
// `suspendAfter` - 1.
template <typename Sample>
Stereo<Sample> run(const Stereo<Sample>& in, int mode, int suspendAfter = 0, double timeConstant = 0.05,
                   const KernelSet& kernels = widestKernelSet()) {
    EngineSettings settings;
    settings.processMode = mode;
    settings.timeConstant = timeConstant;
    OptoCompressor engine(kernels);
    start(engine, settings);
    const int frames = static_cast<int>(in.left.size());
    Stereo<Sample> out{std::vector<Sample>(in.left.size()), std::vector<Sample>(in.left.size())};
    for (int first = 0, block = 1; first < frames; first += kBlock, ++block) {
        const int n = std::min(kBlock, frames - first);
        engine.processBlock(in.left.data() + first, in.right.data() + first, out.left.data() + first,
                            out.right.data() + first, n);
        if (block == suspendAfter) {
            engine.suspend();
            engine.resume(settings.sampleRate);
        }
    }
    return out;
}

template <typename Sample>
bool sameBits(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Sample)) == 0;
}

template <typename Sample>
int firstNonFinite(const Stereo<Sample>& out) {
    for (std::size_t n = 0; n < out.left.size(); ++n)
        if (!std::isfinite(out.left[n]) || !std::isfinite(out.right[n]))
            return static_cast<int>(n);
    return -1;
}

std::string describe(const BadValue& bad, int channels, int at, int mode) {
    return "value " + std::to_string(bad.value) + " channels " + std::to_string(channels) + " at " +
           std::to_string(at) + " mode " + std::to_string(mode);
}

// Every bad value in every position gives exactly the output of the clean
// signal with the stand-in value there: silence for NaN and infinities, the
// limit for huge samples. So the output is finite throughout, the bad
// sample's own output is that of silence, and nothing else differs.
template <typename Sample>
void expectEveryBadSampleTakenAsItsStandIn(const Stereo<Sample>& clean, const KernelSet& kernels) {
    for (const BadValue& bad : kBadValues) {
        if (bad.doubleEntryOnly && sizeof(Sample) == sizeof(float))
            continue;
        for (const int channels : {kLeft, kRight, kBoth}) {
            for (const int offset : kOffsets) {
                for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
                    const int at = kBadBlockStart + offset;
                    SCOPED_TRACE(describe(bad, channels, at, mode));
                    const Stereo<Sample> out = run(withSample(clean, at, channels, bad.value), mode, 0, 0.05, kernels);
                    const Stereo<Sample> expected =
                        run(withSample(clean, at, channels, bad.takenAs), mode, 0, 0.05, kernels);
                    ASSERT_EQ(firstNonFinite(out), -1);
                    ASSERT_TRUE(sameBits(out.left, expected.left));
                    ASSERT_TRUE(sameBits(out.right, expected.right));
                }
            }
        }
    }
}

// The same with every kernel set this processor runs.
template <typename Sample>
void expectEveryBadSampleTakenAsItsStandIn() {
    const Stereo<Sample> clean = cleanSignal<Sample>(kBadBlockStart + 2 * kBlock);
    for (int set = 0; set < runnableKernelSetCount(); ++set) {
        SCOPED_TRACE(runnableKernelSet(set).name);
        expectEveryBadSampleTakenAsItsStandIn(clean, runnableKernelSet(set));
    }
}

}  // namespace

TEST(BadInput, FloatEntryTakesEveryBadSampleAsSilenceOrTheLimit) { expectEveryBadSampleTakenAsItsStandIn<float>(); }

TEST(BadInput, DoubleEntryTakesEveryBadSampleAsSilenceOrTheLimit) { expectEveryBadSampleTakenAsItsStandIn<double>(); }

// The limit itself, as a figure: a sample a little above 1000 is held to
// exactly 1000, one a little below reaches the detector as it is (a limit set
// anywhere else fails one of the two).
TEST(BadInput, TheInputLimitIsAThousand) {
    struct Case {
        double sample;
        bool heldToTheLimit;
    };
    constexpr Case kCases[] = {{1000.5, true}, {-1000.5, true}, {999.5, false}, {-999.5, false}};
    const Stereo<double> clean = cleanSignal<double>(kBadBlockStart + kBlock);
    const int at = kBadBlockStart + 300;
    for (int set = 0; set < runnableKernelSetCount(); ++set) {
        const KernelSet& kernels = runnableKernelSet(set);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(kernels.name) + " sample " + std::to_string(c.sample));
            const double limit = c.sample > 0.0 ? 1000.0 : -1000.0;
            const Stereo<double> out =
                run(withSample(clean, at, kBoth, c.sample), OptoCompressor::kModeClear, 0, 0.05, kernels);
            const Stereo<double> atLimit =
                run(withSample(clean, at, kBoth, limit), OptoCompressor::kModeClear, 0, 0.05, kernels);
            EXPECT_EQ(sameBits(out.left, atLimit.left), c.heldToTheLimit);
            EXPECT_EQ(sameBits(out.right, atLimit.right), c.heldToTheLimit);
        }
    }
}

TEST(BadInput, ANonFiniteSampleComesOutAsSilence) {
    const Stereo<double> clean = cleanSignal<double>(kBadBlockStart + kBlock);
    for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
        const int at = kBadBlockStart + 300;
        const Stereo<double> out = run(withSample(clean, at, kBoth, kNaN), mode);
        // Only the noise that keeps the detector off exact silence remains.
        EXPECT_LT(std::fabs(out.left[at]), 1e-10) << mode;
        EXPECT_LT(std::fabs(out.right[at]), 1e-10) << mode;
    }
}

// After a suspend and resume the engine holds nothing of the bad sample:
// from there on its output has the bits of a clean run suspended alike.
TEST(BadInput, SuspendAfterwardsGivesTheCleanOutputExactly) {
    const Stereo<double> clean = cleanSignal<double>(kBadBlockStart + 4 * kBlock);
    const int suspendAfter = kBadBlockStart / kBlock + 1;  // right after the bad sample's block
    const int resumedAt = suspendAfter * kBlock;
    for (const BadValue& bad : kBadValues) {
        for (const int channels : {kLeft, kBoth}) {
            for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
                const int at = kBadBlockStart + kBlock - 1;
                SCOPED_TRACE(describe(bad, channels, at, mode));
                const Stereo<double> out = run(withSample(clean, at, channels, bad.value), mode, suspendAfter);
                const Stereo<double> expected = run(clean, mode, suspendAfter);
                ASSERT_EQ(firstNonFinite(out), -1);
                const auto from = static_cast<std::ptrdiff_t>(resumedAt);
                EXPECT_TRUE(std::equal(out.left.begin() + from, out.left.end(), expected.left.begin() + from));
                EXPECT_TRUE(std::equal(out.right.begin() + from, out.right.end(), expected.right.begin() + from));
            }
        }
    }
}

// Without a suspend the detector carries the bad sample's trace until its
// envelope has settled; then the output is the clean one again.
TEST(BadInput, WithoutSuspendTheOutputSettlesBackToTheCleanOne) {
    constexpr int kSettled = 3 * 44100;
    const Stereo<double> clean = cleanSignal<double>(kSettled + kBlock);
    for (const double value : {kNaN, -kInf, 1e300}) {
        for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
            SCOPED_TRACE(describe({value, 0.0, false}, kBoth, kBadBlockStart, mode));
            const Stereo<double> out = run(withSample(clean, kBadBlockStart, kBoth, value), mode, 0, 0.005);
            const Stereo<double> expected = run(clean, mode, 0, 0.005);
            ASSERT_EQ(firstNonFinite(out), -1);
            for (int n = kSettled; n < kSettled + kBlock; ++n) {
                ASSERT_NEAR(out.left[n], expected.left[n], 1e-9) << n;
                ASSERT_NEAR(out.right[n], expected.right[n], 1e-9) << n;
            }
        }
    }
}

TEST(BadInput, OffStillCopiesEverySampleExactly) {
    const std::vector<double> left = {kNaN, kInf, -kInf, 1e300, -kFloatMax, 0.5};
    const std::vector<double> right = {-1e300, kNaN, 0.25, -kInf, kInf, kFloatMax};
    std::vector<double> outL(left.size()), outR(right.size());
    EngineSettings settings;
    settings.processMode = OptoCompressor::kModeOff;
    OptoCompressor engine;
    start(engine, settings);
    engine.processBlock(left.data(), right.data(), outL.data(), outR.data(), static_cast<int>(left.size()));
    EXPECT_TRUE(sameBits(outL, left));
    EXPECT_TRUE(sameBits(outR, right));

    const std::vector<float> narrow = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::max()};
    std::vector<float> outNarrow(narrow.size());
    engine.processBlock(narrow.data(), narrow.data(), outNarrow.data(), outNarrow.data(),
                        static_cast<int>(narrow.size()));
    EXPECT_TRUE(sameBits(outNarrow, narrow));
}
