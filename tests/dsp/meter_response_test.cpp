// A block's last meter output, worked out from its gains with the section's
// responses rather than stepped through them, must agree with the section
// stepped one sample at a time: for every run length a chunk can have, from
// a history with every term alive (the bias, both inputs and both outputs
// far from zero), at the rates the meter runs at.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/kernels/block_passes.h"
#include "dsp/model/cbiquad.h"
#include "dsp/kernels/meter_response.h"

namespace {

// Gains that move (a compressor's reduction with some ripple), and a bias far
// above the section's own, so that a term taken with the wrong sign or the
// wrong response shows at once.
double gainAt(int i) { return 0.55 + 0.3 * std::sin(0.37 * i) + 0.05 * ((i * 7919) % 13) / 13.0; }

template <typename V>
void expectStepped(double rate) {
    CBiquad section(rate, CBiquad::kTypeLowPass, 1000.0 * 0.7 / 300.0, 0.583);
    MeterResponse response;
    response.refresh(section.b0, section.b1, section.b2, section.a1, section.a2);
    std::vector<double> gains(BlockScratch::kFrames);
    for (int i = 0; i < BlockScratch::kFrames; ++i)
        gains[i] = gainAt(i);
    for (int frames = 1; frames <= BlockScratch::kFrames; ++frames) {
        for (const double bias : {1e-3, -1e-3}) {
            CBiquad stepped = section;
            stepped.x1 = 0.7, stepped.x2 = 0.6, stepped.y1 = 0.8, stepped.y2 = 0.75, stepped.bias = bias;
            const SmootherState start{stepped.b0, stepped.b1, stepped.b2, stepped.a1,   stepped.a2, stepped.x1,
                                      stepped.x2, stepped.y1, stepped.y2, stepped.bias, 0.0};
            double last = 0.0;
            for (int i = 0; i < frames; ++i)
                last = stepped.tick(gains[i]);
            const double ours = quorval_lanes::meterLastOutputOf<V>(gains.data(), frames, start, response);
            ASSERT_NEAR(ours, last, 1e-12) << "rate " << rate << ", " << frames << " gains, bias " << bias;
        }
    }
}

TEST(MeterResponse, TheLastOutputOfEveryRunLengthIsTheSteppedOne) {
    for (const double rate : {22050.0, 44100.0, 96000.0, 384000.0}) {
        expectStepped<quorval_lanes::Scalar>(rate);
        expectStepped<quorval_lanes::Sse2>(rate);
    }
}

// The responses follow the section's coefficients: a new design (another
// rate) makes them again, and the same coefficients leave them as they are.
TEST(MeterResponse, ANewDesignMakesTheResponsesAgain) {
    CBiquad slow(44100.0, CBiquad::kTypeLowPass, 1000.0 * 0.7 / 300.0, 0.583);
    CBiquad fast(96000.0, CBiquad::kTypeLowPass, 1000.0 * 0.7 / 300.0, 0.583);
    MeterResponse ofSlow, response;
    ofSlow.refresh(slow.b0, slow.b1, slow.b2, slow.a1, slow.a2);
    response.refresh(fast.b0, fast.b1, fast.b2, fast.a1, fast.a2);
    response.refresh(slow.b0, slow.b1, slow.b2, slow.a1, slow.a2);
    for (int k = 0; k <= MeterResponse::kSteps; ++k) {
        ASSERT_EQ(response.wholeLastFirst[k], ofSlow.wholeLastFirst[k]) << k;
        ASSERT_EQ(response.alternating[k], ofSlow.alternating[k]) << k;
        ASSERT_EQ(response.fromY1[k], ofSlow.fromY1[k]) << k;
    }
}

}  // namespace
