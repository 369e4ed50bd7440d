// The envelope's serial loop in the wide kernels takes each release step's
// first three terms from a vector pass made ahead, as long as the two samples
// before were releases. Every kernel set must still step the cell filter bit
// for bit as the baseline does, across every kind of change between attack
// and release, from rest (where those three terms are not lost beside the
// feedback terms) and with chunks of any length.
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
