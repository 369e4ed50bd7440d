// The seven static transfer curves of the optical cell, one per Ratio step.
// Steps 0 and 1 are gain functions; steps 2 to 6 are output-level curves
// (rational soft limiter, arctangent, tanh, each with a small linear part that
// sets the slope far above the knee) divided by the level.
#include "opto_compressor.h"

#include <cmath>

double OptoCompressor::gainCurve(int step, double x)
{
    switch (step) {
    case 0:  // 1.2:1
        return 0.6 / (1.0 + 0.4 * x) + 0.4;
    case 1:  // 1.5:1
        return 0.8 / (1.0 + 0.4 * x) + 0.2;
    case 2:  // 2:1
        return (0.7 * (0.9 * x / (1.0 + 0.35 * x) + 0.1 * x)
                   + 0.3 * (0.92 * std::atan(1.2 * x) / 1.2 + 0.08 * x))
            / x;
    case 3:  // 3:1
        return (0.35 * (0.95 * x / (1.0 + 0.35 * x) + 0.05 * x)
                   + 0.65 * (0.95 * std::atan(1.2 * x) / 1.2 + 0.05 * x))
            / x;
    case 4:  // 4:1
        return (0.97 * std::atan(1.2 * x) / 1.2 + 0.03 * x) / x;
    case 5:  // 6:1
        return (0.5 * (0.982 * std::tanh(x) + 0.018 * x)
                   + 0.5 * (0.982 * std::atan(1.2 * x) / 1.2 + 0.018 * x))
            / x;
    case 6:  // 10:1
        return (0.99 * std::tanh(x) + 0.01 * x) / x;
    default:
        return 1.0;
    }
}
