// The envelope's serial loop in the wide kernels takes each release step's
// first three terms from a vector pass made ahead, as long as the two samples
// before were releases. Every kernel set must still step the cell filter bit
// for bit as the baseline does, across every kind of change between attack
// and release, from rest (where those three terms are not lost beside the
// feedback terms) and with chunks of any length.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/kernel_passes.h"
#include "dsp/model/cbiquad.h"

namespace {

struct EnvelopeCase {
    const char* name;
    int frames;
    double bias;          // the cell filter's bias when the chunk starts
    double restingLevel;  // the envelope when the chunk starts (the filter at rest)
    // The power of sample i; it attacks where it exceeds the envelope.
    double (*power)(int i);
    // Coefficients without feedback, so that the three terms are the output
    // (and a term taken with the wrong bias shows at once).
    bool withoutFeedback = false;
};

const EnvelopeCase kCases[] = {
    {"no feedback", 128, 1e-12, 0.001, [](int i) { return 0.01 * (1 + i % 13); }, true},
    {"no feedback, bias negative, attacks", 128, -1e-12, 0.001,
     [](int i) { return i % 5 == 4 ? 3.0 : 0.01 * (1 + i % 13); }, true},
    {"quiet release from rest", 128, 1e-12, 0.001, [](int i) { return 1e-4 * (1 + i % 7); }},
    {"quiet release, bias negative", 128, -1e-12, 0.001, [](int i) { return 3e-4 + 1e-5 * (i % 5); }},
    {"attack every third sample", 128, 1e-12, 0.001, [](int i) { return i % 3 == 2 ? 5.0 : 1e-4; }},
    {"attack every other sample", 128, -1e-12, 0.001, [](int i) { return i % 2 ? 2.0 : 1e-4; }},
    {"runs of attacks and releases", 128, 1e-12, 0.001, [](int i) { return (i / 9) % 2 ? 0.5 * (1 + i % 4) : 1e-3; }},
    {"attack on the third sample", 5, 1e-12, 0.001, [](int i) { return i == 2 ? 1.0 : 2e-4; }},
    {"one sample", 1, 1e-12, 0.001, [](int) { return 2e-4; }},
    {"two samples", 2, -1e-12, 0.001, [](int) { return 2e-4; }},
    {"three samples", 3, 1e-12, 0.001, [](int i) { return 2e-4 * (i + 1); }},
    {"loud music-like chunk", 128, 1e-12, 4.0,
     [](int i) { return 4.0 + 3.0 * ((i * 37) % 11) / 11.0 + (i % 17 == 0 ? 20.0 : 0.0); }},
};

// One chunk's power and cell coefficients (those of a low-pass near 40 Hz at
// 48 kHz, moving a little from sample to sample as the cell does).
BlockScratch chunkOf(const EnvelopeCase& c) {
    BlockScratch s;
    for (int i = 0; i < BlockScratch::kFrames; ++i) {
        const CBiquad cell(48000.0, CBiquad::kTypeLowPass, 40.0 + 0.05 * i, 0.5);
        s.power[i] = c.power(i);
        s.a1[i] = c.withoutFeedback ? 0.0 : cell.a1;
        s.a2[i] = c.withoutFeedback ? 0.0 : cell.a2;
        s.b0[i] = c.withoutFeedback ? 0.2 : cell.b0;
        s.b1[i] = c.withoutFeedback ? 0.5 : cell.b1;
    }
    return s;
}

void expectSameSteps(const BlockScratch& expected, const EnvelopeState& expectedState, const BlockScratch& actual,
                     const EnvelopeState& actualState, int frames) {
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(actual.envelope[i], expected.envelope[i]) << "sample " << i;
    EXPECT_EQ(actualState.x1, expectedState.x1);
    EXPECT_EQ(actualState.x2, expectedState.x2);
    EXPECT_EQ(actualState.y1, expectedState.y1);
    EXPECT_EQ(actualState.y2, expectedState.y2);
    EXPECT_EQ(actualState.bias, expectedState.bias);
    EXPECT_EQ(actualState.level, expectedState.level);
}

TEST(EnvelopePass, EveryKernelSetStepsTheCellFilterAsTheBaselineDoes) {
    const SetPasses& baseline = baselinePasses();
    for (int set = 0; set < runnableSetPassesCount(); ++set) {
        const SetPasses& kernels = runnableSetPasses(set);
        for (const EnvelopeCase& c : kCases) {
            SCOPED_TRACE(std::string(kernels.name) + ": " + c.name);
            const EnvelopeState start{0.0, 0.0, 0.0, 0.0, c.bias, c.restingLevel};
            BlockScratch expected = chunkOf(c);
            EnvelopeState expectedState = start;
            baseline.envelope(expected, c.frames, expectedState);
            // The rest state is the first chunk's; the same chunk again
            // starts from the history the first one left.
            for (const bool again : {false, true}) {
                const EnvelopeState from = again ? expectedState : start;
                BlockScratch reference = chunkOf(c);
                EnvelopeState referenceState = from;
                baseline.envelope(reference, c.frames, referenceState);

                BlockScratch actual = chunkOf(c);
                EnvelopeState actualState = from;
                kernels.envelope(actual, c.frames, actualState);
                expectSameSteps(reference, referenceState, actual, actualState, c.frames);

                if (kernels.envelopeWithNoise) {
                    BlockScratch withNoise = chunkOf(c);
                    EnvelopeState withNoiseState = from;
                    std::vector<double> dither(2 * BlockScratch::kFrames);
                    std::uint32_t generators[3] = {1, 2, 3};
                    kernels.envelopeWithNoise(withNoise, c.frames, withNoiseState, dither.data(), 2 * c.frames,
                                              generators);
                    expectSameSteps(reference, referenceState, withNoise, withNoiseState, c.frames);
                }
            }
        }
    }
}

}  // namespace

namespace {

// One attack sample as the model steps it: the cell filter's tick4, tick4,
// tick, tick on the same power.
EnvelopeState modelAttack(const CBiquad& designed, const EnvelopeState& from, double power, double& output) {
    CBiquad cell = designed;
    cell.x1 = from.x1, cell.x2 = from.x2, cell.y1 = from.y1, cell.y2 = from.y2, cell.bias = from.bias;
    cell.tick4(power);
    cell.tick4(power);
    cell.tick(power);
    output = cell.tick(power);
    return {cell.x1, cell.x2, cell.y1, cell.y2, cell.bias, output};
}

// Relative to the largest value the steps meet: near Nyquist the cell's
// output may come out far below its inputs.
double relativeTo(double ours, double model, double scale) {
    return std::fabs(ours - model) / std::max(std::fabs(model), scale);
}

// The kernels take an attack's ten steps as one linear map of the history.
// Against the steps themselves it may differ by roundings only: far below
// the bias (1e-12 on a power of 1e-3 is 1e-9 relative), so a term with the
// bias of the wrong sign, a step too many or a wrong input shows at once.
TEST(EnvelopePass, AnAttackAsOneMapComesWithinRoundingsOfItsTenSteps) {
    const struct {
        const char* name;
        double rate, frequency;  // the cell's design
        double power;
        EnvelopeState from;  // the history (its level below the power)
    } cases[] = {
        {"slowest cell, from rest", 48000.0, 0.14, 0.5, {0.001, 0.001, 0.001, 0.001, 1e-12, 0.001}},
        {"slowest cell, bias negative", 48000.0, 0.14, 2e-3, {0.0011, 0.001, 0.0012, 0.0011, -1e-12, 0.0012}},
        {"middle cell, rising", 44100.0, 10.7, 3.0, {1.2, 1.1, 1.0, 0.9, 1e-12, 1.0}},
        {"fastest cell at the lowest rate", 20000.0, 574.0, 40.0, {30.0, 20.0, 10.0, 5.0, -1e-12, 10.0}},
        {"cell held below Nyquist", 20000.0, 12000.0, 1.5, {0.5, 0.2, 0.4, 0.1, 1e-12, 0.4}},
        {"fast cell at the highest rate", 200000.0, 574.0, 1e4, {9e3, 8e3, 7e3, 6.5e3, 1e-12, 7e3}},
        {"power just above the level", 48000.0, 2.0, 0.0010000001, {0.001, 0.001, 0.001, 0.001, -1e-12, 0.001}},
    };
    for (const auto& c : cases) {
        CBiquad cell(c.rate, CBiquad::kTypeLowPass, 100.0, 0.1);
        cell.retuneLowPass(c.frequency);
        double output = 0.0;
        const EnvelopeState model = modelAttack(cell, c.from, c.power, output);
        const double scale =
            std::max({c.power, std::fabs(c.from.y1), std::fabs(c.from.y2), std::fabs(c.from.x1), std::fabs(c.from.x2)});
        for (int set = 0; set < runnableSetPassesCount(); ++set) {
            const SetPasses& kernels = runnableSetPasses(set);
            SCOPED_TRACE(std::string(kernels.name) + ": " + c.name);
            BlockScratch s;
            s.power[0] = c.power;
            s.a1[0] = cell.a1, s.a2[0] = cell.a2, s.b0[0] = cell.b0, s.b1[0] = cell.b1;
            EnvelopeState state = c.from;
            kernels.envelope(s, 1, state);
            EXPECT_EQ(state.x1, model.x1);
            EXPECT_EQ(state.x2, model.x2);
            EXPECT_EQ(state.bias, model.bias);
            EXPECT_LE(relativeTo(state.y1, model.y1, scale), 1e-13) << state.y1 << " against " << model.y1;
            EXPECT_LE(relativeTo(state.y2, model.y2, scale), 1e-13) << state.y2 << " against " << model.y2;
            EXPECT_LE(relativeTo(s.envelope[0], output, scale), 1e-13) << s.envelope[0] << " against " << output;
            EXPECT_EQ(state.level, s.envelope[0]);
        }
    }
}

}  // namespace
