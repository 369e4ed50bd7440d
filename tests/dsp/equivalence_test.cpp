// The engine against the straightforward evaluation of reference_engine.h:
// 64-bit outputs within 1e-9 relative (absolute below 1), the meter within
// 1e-9, 32-bit outputs equal in at least 99.9 % of samples and otherwise one
// float step away.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/kernels/kernel_set.h"

#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"
#include "tools/host/music_like_signal.h"
#include "tests/dsp/music_signal.h"
#include "tests/dsp/reference_engine.h"

namespace {

constexpr double kTolerance = 1e-9;

struct Setting {
    int mode = OptoCompressor::kModeValve;
    int step = 3;
    double timeConstant = 0.05;
    double drive = std::pow(1024.0, 25.0 / 40.0) * 0.125;
    double outputGain = 1.0;
};

std::string describe(const Setting& s) {
    char text[160];
    std::snprintf(text, sizeof text, "mode %d step %d time %.6g drive %.6g output %.6g", s.mode, s.step, s.timeConstant,
                  s.drive, s.outputGain);
    return text;
}

void apply(OptoCompressor& engine, reference::OptoCompressor& twin, const Setting& s) {
    engine.setProcessMode(s.mode);
    engine.setRatioStep(s.step);
    engine.setTimeConstant(s.timeConstant);
    engine.setDrive(s.drive);
    engine.setOutputGain(s.outputGain);
    twin.processMode = s.mode;
    twin.ratioStep = s.step;
    twin.timeConstant = s.timeConstant;
    twin.drive = s.drive;
    twin.outputGain = s.outputGain;
}

// Collects how far the engine strays from the reference over many samples.
struct Agreement {
    long floatSamples = 0;
    long floatDiffering = 0;
    long floatBeyondOneStep = 0;
    double worstDouble = 0.0;  // |ours - reference| / max(1, |reference|)
    double worstMeter = 0.0;

    void add(double ours, double ref) {
        worstDouble = std::max(worstDouble, std::fabs(ours - ref) / std::max(1.0, std::fabs(ref)));
    }
    void add(float ours, float ref) {
        ++floatSamples;
        if (ours == ref)
            return;
        ++floatDiffering;
        if (ours != std::nextafter(ref, ours))
            ++floatBeyondOneStep;
    }
    void addMeter(double ours, double ref) { worstMeter = std::max(worstMeter, std::fabs(ours - ref)); }

    void expectWithinBounds() const {
        EXPECT_LE(worstDouble, kTolerance);
        EXPECT_LE(worstMeter, kTolerance);
        EXPECT_EQ(floatBeyondOneStep, 0);
        EXPECT_LE(static_cast<double>(floatDiffering), 0.001 * static_cast<double>(floatSamples))
            << floatDiffering << " of " << floatSamples;
    }
};

// Runs both engines over in[first, first + frames) in blocks whose sizes
// cycle through `blocks`, comparing every output sample and the meter after
// every block.
template <typename Sample>
void runBoth(OptoCompressor& engine, reference::OptoCompressor& twin, const MusicSignal& in, int first, int frames,
             const std::vector<int>& blocks, Agreement& agreement) {
    const std::vector<Sample> left(in.left.begin() + first, in.left.begin() + first + frames);
    const std::vector<Sample> right(in.right.begin() + first, in.right.begin() + first + frames);
    std::vector<Sample> oursL(left.size()), oursR(left.size()), refL(left.size()), refR(left.size());
    int done = 0;
    for (std::size_t b = 0; done < frames; ++b) {
        const int n = std::min(blocks[b % blocks.size()], frames - done);
        engine.processBlock(left.data() + done, right.data() + done, oursL.data() + done, oursR.data() + done, n);
        twin.processBlock(left.data() + done, right.data() + done, refL.data() + done, refR.data() + done, n);
        agreement.addMeter(engine.getMeterGain(), twin.meterGain);
        done += n;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        agreement.add(oursL[i], refL[i]);
        agreement.add(oursR[i], refR[i]);
    }
}

// Both engines set to `s`, suspended and resumed at `rate`.
void startFromRest(OptoCompressor& engine, reference::OptoCompressor& twin, const Setting& s, double rate) {
    apply(engine, twin, s);
    engine.suspend();
    twin.suspend();
    engine.resume(rate);
    twin.resume(rate);
}

template <typename Sample>
Agreement compareFromRest(const Setting& s, double rate, const MusicSignal& in, int first, int frames,
                          const std::vector<int>& blocks) {
    OptoCompressor engine;
    reference::OptoCompressor twin;
    startFromRest(engine, twin, s, rate);
    Agreement agreement;
    runBoth<Sample>(engine, twin, in, first, frames, blocks, agreement);
    return agreement;
}

const std::vector<int> kHostBlocks = {512, 64, 1, 37, 128, 511, 3, 256};

class EquivalenceAtRate : public ::testing::TestWithParam<double> {};

// Every Ratio step in both compressing modes, the rest as in the worked example.
template <typename Check>
void forEveryCompressingStep(Check&& check) {
    for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
        for (int step = 0; step <= 6; ++step) {
            Setting s;
            s.mode = mode;
            s.step = step;
            SCOPED_TRACE(describe(s));
            check(s);
        }
    }
}

}  // namespace

// Seconds of the music-like signal, every Ratio step in both compressing modes.
TEST_P(EquivalenceAtRate, MusicSignalInEveryRatioStep) {
    const double rate = GetParam();
    const int frames = static_cast<int>(rate * 2.0);
    const MusicSignal in = musicSignal(rate, frames);
    forEveryCompressingStep([&](const Setting& s) {
        compareFromRest<double>(s, rate, in, 0, frames, {512}).expectWithinBounds();
        compareFromRest<float>(s, rate, in, 0, frames, {512}).expectWithinBounds();
    });
}

// The benchmark's own signal, every Ratio step in both compressing modes.
TEST_P(EquivalenceAtRate, BenchmarkSignalInEveryRatioStep) {
    const double rate = GetParam();
    const StereoSignal bench = makeMusicLikeSignal(rate, 1.0);
    MusicSignal in;
    in.left.assign(bench.left.begin(), bench.left.end());
    in.right.assign(bench.right.begin(), bench.right.end());
    const int frames = static_cast<int>(in.left.size());
    forEveryCompressingStep([&](const Setting& s) {
        compareFromRest<double>(s, rate, in, 0, frames, {64}).expectWithinBounds();
        compareFromRest<float>(s, rate, in, 0, frames, {512}).expectWithinBounds();
    });
}

// Every Process mode and Ratio step over the range of Time and Compression,
// in host blocks of uneven sizes.
TEST_P(EquivalenceAtRate, SweepOfEverySetting) {
    const double rate = GetParam();
    const int frames = 1536;
    const MusicSignal in = musicSignal(rate, static_cast<int>(rate * 4.0));
    const int span = static_cast<int>(in.left.size()) - frames;
    int index = 0;
    for (const int mode : {OptoCompressor::kModeOff, OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
        for (int step = 0; step <= 6; ++step) {
            for (const double timeDial : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                for (int k = 0; k <= 40; k += 5) {
                    Setting s;
                    s.mode = mode;
                    s.step = step;
                    s.timeConstant = 0.005 * std::pow(100.0, timeDial);
                    s.drive = 0.125 * std::pow(1024.0, k / 40.0);
                    s.outputGain = std::pow(31.622776601683793, (index % 61) / 60.0);
                    SCOPED_TRACE(describe(s));
                    const int first = static_cast<int>((static_cast<long>(index) * 7919) % span);
                    if (index % 2 == 0)
                        compareFromRest<double>(s, rate, in, first, frames, kHostBlocks).expectWithinBounds();
                    else
                        compareFromRest<float>(s, rate, in, first, frames, kHostBlocks).expectWithinBounds();
                    ++index;
                }
            }
        }
    }
}

// Values set between blocks act from the first sample of the next block, the
// Ratio step forced into range, modes switched back and forth, the state
// changes of the host in between.
TEST_P(EquivalenceAtRate, ChangesBetweenBlocks) {
    const double rate = GetParam();
    const MusicSignal in = musicSignal(rate, static_cast<int>(rate * 3.0));
    OptoCompressor engine;
    reference::OptoCompressor twin;
    startFromRest(engine, twin, Setting{}, rate);

    const Setting changes[] = {
        {OptoCompressor::kModeClear, 6, 0.005, 128.0, 31.622776601683793},
        {OptoCompressor::kModeValve, 9, 0.5, 0.125, 1.0},
        {OptoCompressor::kModeOff, 2, 0.02, 4.0, 2.0},
        {OptoCompressor::kModeValve, -2, 0.011, 60.0, 1.5},
        {OptoCompressor::kModeClear, 1, 0.3, 1.0, 1.0},
        {OptoCompressor::kModeValve, 5, 0.005, 20.0, 10.0},
    };
    Agreement agreement;
    int first = 0;
    for (int round = 0; round < 24; ++round) {
        const Setting& s = changes[round % 6];
        apply(engine, twin, s);
        if (round == 11) {
            engine.suspend();
            twin.suspend();
        }
        if (round == 11 || round == 17) {
            engine.resume(rate);
            twin.resume(rate);
        }
        const int frames = 700 + 311 * (round % 5);
        if (round % 2 == 0)
            runBoth<double>(engine, twin, in, first, frames, {frames}, agreement);
        else
            runBoth<float>(engine, twin, in, first, frames, {frames}, agreement);
        first += frames;
        EXPECT_EQ(engine.getRatioStep(), s.mode == OptoCompressor::kModeOff ? s.step : twin.ratioStep);
    }
    agreement.expectWithinBounds();
}

// A gain glide that runs until it comes to rest, where the engine stops
// gliding: the outputs and the smoothed gains stay the reference's. A drive of
// 0.125 sits on the edge of a binade, where the bias taken away still moves it.
TEST_P(EquivalenceAtRate, GlidesComingToRest) {
    const double rate = GetParam();
    const MusicSignal in = musicSignal(rate, 90000);
    const struct {
        double driveBefore, driveAfter, outputBefore, outputAfter;
    } glides[] = {
        {9.5, 0.125, 1.0, 1.0},
        {0.125, 128.0, 1.0, 31.622776601683793},
        {1.0, 2.0, 4.0, 1.0},
    };
    for (const auto& glide : glides) {
        Setting s;
        s.mode = OptoCompressor::kModeClear;
        s.drive = glide.driveBefore;
        s.outputGain = glide.outputBefore;
        SCOPED_TRACE(describe(s));
        OptoCompressor engine;
        reference::OptoCompressor twin;
        startFromRest(engine, twin, s, rate);
        s.drive = glide.driveAfter;
        s.outputGain = glide.outputAfter;
        apply(engine, twin, s);
        Agreement agreement;
        runBoth<double>(engine, twin, in, 0, 90000, kHostBlocks, agreement);
        agreement.expectWithinBounds();
        EXPECT_EQ(stateOf(engine).smoothedDrive, twin.smoothedDrive);
        EXPECT_EQ(stateOf(engine).smoothedOutputGain, twin.smoothedOutputGain);
        EXPECT_EQ(stateOf(engine).gainBias, twin.gainBias);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, EquivalenceAtRate, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param));
                         });

// The worked example of the detector, sample by sample: g, meterGain and the
// envelope through detectorStep, then the same signal through the blocks.
TEST(Equivalence, WorkedExampleOfTheDetector) {
    constexpr int kRate = 44100;
    const EngineSettings settings;
    OptoCompressor engine;
    start(engine, settings);
    reference::OptoCompressor twin;
    twin.processMode = settings.processMode;
    twin.ratioStep = settings.ratioStep;
    twin.timeConstant = settings.timeConstant;
    twin.drive = settings.drive;
    twin.outputGain = settings.outputGain;
    twin.suspend();
    twin.resume(settings.sampleRate);

    std::vector<double> signal = sine(0.5, 1000.0, kRate);
    const std::vector<double> quiet = sine(0.05, 1000.0, kRate, kRate);
    signal.insert(signal.end(), quiet.begin(), quiet.end());

    double worstGain = 0.0, worstMeter = 0.0, worstEnvelope = 0.0;
    for (const double x : signal) {
        const double preGained = x * settings.drive;
        const double g = detectorStep(engine, preGained, preGained);
        const double ref = twin.detectorStep(preGained, preGained);
        worstGain = std::max(worstGain, std::fabs(g - ref));
        worstMeter = std::max(worstMeter, std::fabs(engine.getMeterGain() - twin.meterGain));
        worstEnvelope = std::max(worstEnvelope, std::fabs(stateOf(engine).envelope - twin.envelope) / twin.envelope);
    }
    EXPECT_LE(worstGain, kTolerance);
    EXPECT_LE(worstMeter, kTolerance);
    EXPECT_LE(worstEnvelope, kTolerance);

    MusicSignal in;
    in.left.assign(signal.begin(), signal.end());
    in.right = in.left;
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "double" : "float");
        OptoCompressor blockEngine;
        start(blockEngine, settings);
        reference::OptoCompressor blockTwin;
        apply(blockEngine, blockTwin,
              Setting{settings.processMode, settings.ratioStep, settings.timeConstant, settings.drive,
                      settings.outputGain});
        blockEngine.suspend();
        blockTwin.suspend();
        blockEngine.resume(settings.sampleRate);
        blockTwin.resume(settings.sampleRate);
        Agreement agreement;
        if (wide)
            runBoth<double>(blockEngine, blockTwin, in, 0, 2 * kRate, {512}, agreement);
        else
            runBoth<float>(blockEngine, blockTwin, in, 0, 2 * kRate, {512}, agreement);
        agreement.expectWithinBounds();
    }
}

// Every recursion's state a block leaves behind, which the kernel sets must
// agree on bit for bit (the noise generators are compared by the callers: a
// comparison moves them).
void expectSameRecursions(const OptoCompressor& a, const OptoCompressor& b) {
    EXPECT_EQ(stateOf(a).envelope, stateOf(b).envelope);
    EXPECT_EQ(stateOf(a).smoothedDrive, stateOf(b).smoothedDrive);
    EXPECT_EQ(stateOf(a).smoothedOutputGain, stateOf(b).smoothedOutputGain);
    const CBiquad* first[] = {&stateOf(a).fastEnvelope, &stateOf(a).slowEnvelope, &stateOf(a).optoFilter,
                              &stateOf(a).sideChainHighPassL, &stateOf(a).sideChainHighPassR};
    const CBiquad* second[] = {&stateOf(b).fastEnvelope, &stateOf(b).slowEnvelope, &stateOf(b).optoFilter,
                               &stateOf(b).sideChainHighPassL, &stateOf(b).sideChainHighPassR};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(first[k]->y1, second[k]->y1) << k;
        EXPECT_EQ(first[k]->y2, second[k]->y2) << k;
        EXPECT_EQ(first[k]->x1, second[k]->x1) << k;
        EXPECT_EQ(first[k]->x2, second[k]->x2) << k;
        EXPECT_EQ(first[k]->bias, second[k]->bias) << k;
        EXPECT_EQ(first[k]->a1, second[k]->a1) << k;
        EXPECT_EQ(first[k]->b0, second[k]->b0) << k;
    }
}

// Noise the wide kernels make ahead for the next block is dropped when the
// generators moved meanwhile (a nextNoise() call between blocks) or the next
// block starts with a chunk of another length: the side-chain sections, which
// take the noise with the input, and the generators stay bit for bit the
// baseline's.
TEST(Equivalence, NoiseMadeAheadFollowsTheGenerators) {
    if (&widestKernelSet() == &sse2KernelSet())
        GTEST_SKIP() << "this processor runs the baseline kernels only";
    const MusicSignal in = musicSignal(48000.0, 4096);
    OptoCompressor baseline(sse2KernelSet());
    OptoCompressor wide;
    const EngineSettings settings{OptoCompressor::kModeClear, 3, 0.05, 9.5, 1.0, 48000.0};
    start(baseline, settings);
    start(wide, settings);
    const std::vector<double> left(in.left.begin(), in.left.end()), right(in.right.begin(), in.right.end());
    std::vector<double> baseL(left.size()), baseR(left.size()), wideL(left.size()), wideR(left.size());
    // Block lengths, and whether the generators are moved before the block.
    const struct {
        int frames;
        bool moveGenerators;
    } blocks[] = {{512, false}, {512, false}, {512, true}, {64, false}, {64, false}, {512, false}, {300, true}};
    int done = 0;
    for (const auto& block : blocks) {
        SCOPED_TRACE(done);
        if (block.moveGenerators) {
            ASSERT_EQ(nextNoise(baseline), nextNoise(wide));
        }
        baseline.processBlock(left.data() + done, right.data() + done, baseL.data() + done, baseR.data() + done,
                              block.frames);
        wide.processBlock(left.data() + done, right.data() + done, wideL.data() + done, wideR.data() + done,
                          block.frames);
        done += block.frames;
        expectSameRecursions(baseline, wide);
    }
    EXPECT_EQ(nextNoise(baseline), nextNoise(wide));
    Agreement agreement;
    for (int i = 0; i < done; ++i) {
        agreement.add(wideL[i], baseL[i]);
        agreement.add(wideR[i], baseR[i]);
    }
    agreement.expectWithinBounds();
}

// The baseline (SSE2) and every wider kernel set this processor runs agree
// on every recursion bit for bit. The wider sets evaluate the gain curves and
// the Valve with fused multiply-adds, so their outputs may differ from the
// baseline's in the last bits: held to the same bounds as against the reference.
TEST(Equivalence, BaselineAndWideKernelsAgreeOnEveryRecursion) {
    const MusicSignal in = musicSignal(48000.0, 24000);
    if (&widestKernelSet() == &sse2KernelSet())
        GTEST_SKIP() << "this processor runs the baseline kernels only";
    // The generic set and the baseline come first.
    for (int set = 2; set < runnableKernelSetCount(); ++set) {
        for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
            for (const int step : {0, 3, 5, 6}) {
                Setting s;
                s.mode = mode;
                s.step = step;
                s.timeConstant = step == 5 ? 0.005 : 0.05;
                s.drive = step == 6 ? 128.0 : s.drive;
                SCOPED_TRACE(std::string(runnableKernelSet(set).name) + " " + describe(s));
                OptoCompressor baseline(sse2KernelSet());
                OptoCompressor wide(runnableKernelSet(set));
                const EngineSettings settings{s.mode, s.step, s.timeConstant, s.drive, 1.5, 48000.0};
                start(baseline, settings);
                start(wide, settings);
                const std::vector<double> left(in.left.begin(), in.left.end()), right(in.right.begin(), in.right.end());
                std::vector<double> baseL(left.size()), baseR(left.size()), wideL(left.size()), wideR(left.size());
                Agreement agreement;
                int done = 0;
                for (int b = 0; done < static_cast<int>(left.size()); ++b) {
                    const int n = std::min(kHostBlocks[static_cast<std::size_t>(b) % kHostBlocks.size()],
                                           static_cast<int>(left.size()) - done);
                    baseline.processBlock(left.data() + done, right.data() + done, baseL.data() + done,
                                          baseR.data() + done, n);
                    wide.processBlock(left.data() + done, right.data() + done, wideL.data() + done, wideR.data() + done,
                                      n);
                    agreement.addMeter(wide.getMeterGain(), baseline.getMeterGain());
                    done += n;
                }
                for (int i = 0; i < done; ++i) {
                    agreement.add(wideL[i], baseL[i]);
                    agreement.add(wideR[i], baseR[i]);
                    agreement.add(static_cast<float>(wideL[i]), static_cast<float>(baseL[i]));
                    agreement.add(static_cast<float>(wideR[i]), static_cast<float>(baseR[i]));
                }
                agreement.expectWithinBounds();
                EXPECT_LE(agreement.worstDouble, 1e-14);  // a few units in the last place
                expectSameRecursions(baseline, wide);
                EXPECT_EQ(nextNoise(baseline), nextNoise(wide));
                EXPECT_EQ(stateOf(baseline).meterSmoother.bias, stateOf(wide).meterSmoother.bias);
            }
        }
    }
}
