#pragma once

#include "dsp/kernels/block_scratch.h"

// The meter section's responses, for its output at the end of a run of up to
// kSteps gains worked out as a weighted sum rather than a serial chain of
// steps (meterLastOutputOf). With g the feedback's response to a unit of
// forcing (g[0] = 1, g[1] = -a1, g[k] = -a1 g[k-1] - a2 g[k-2]) and
// h[k] = b0 g[k] + b1 g[k-1] + b2 g[k-2] the whole section's, the stored
// output after n steps from history x1, x2, y1, y2, with bias b at the first
// step (and -b, b, ... after), is
//   sum of gain[i] h[n-1-i]  +  b * alternating[n]
//   + x1 * fromX1[n] + x2 * fromX2[n] + y1 * g[n] + y2 * fromY2[n],
// where alternating[n] = sum of (-1)^i (h + g)[n-1-i]: the bias enters
// each step's input and its stored output. Made again only when the
// section's coefficients change, that is after a new design.
struct MeterResponse {
    static constexpr int kSteps = BlockScratch::kFrames;

    // h[k] is wholeLastFirst[kSteps - k].
    alignas(64) double wholeLastFirst[kSteps + 1] = {};
    double alternating[kSteps + 1] = {};
    double fromX1[kSteps + 1] = {}, fromX2[kSteps + 1] = {}, fromY1[kSteps + 1] = {}, fromY2[kSteps + 1] = {};
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    bool made = false;

    void refresh(double feedForward0, double feedForward1, double feedForward2, double feedback1, double feedback2) {
        if (made && feedForward0 == b0 && feedForward1 == b1 && feedForward2 == b2 && feedback1 == a1 &&
            feedback2 == a2)
            return;
        b0 = feedForward0, b1 = feedForward1, b2 = feedForward2, a1 = feedback1, a2 = feedback2, made = true;
        double g[kSteps + 1], h[kSteps + 1];
        for (int k = 0; k <= kSteps; ++k) {
            g[k] = k == 0 ? 1.0 : -a1 * g[k - 1] - (k >= 2 ? a2 * g[k - 2] : 0.0);
            h[k] = b0 * g[k] + (k >= 1 ? b1 * g[k - 1] : 0.0) + (k >= 2 ? b2 * g[k - 2] : 0.0);
            wholeLastFirst[kSteps - k] = h[k];
        }
        for (int n = 1; n <= kSteps; ++n) {
            // alternating[n] = (h + g)[n - 1] - alternating[n - 1].
            alternating[n] = h[n - 1] + g[n - 1] - alternating[n - 1];
            fromX1[n] = b1 * g[n - 1] + (n >= 2 ? b2 * g[n - 2] : 0.0);
            fromX2[n] = b2 * g[n - 1];
            fromY1[n] = g[n];
            fromY2[n] = -a2 * g[n - 1];
        }
    }
};
