#include "bench/engine_cost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/engine/opto_compressor.h"

// 0.125 * 2^(10 * 25 / 40) = 0.125 * 2^6.25, about 9.51.
double defaultDrive() { return 0.125 * std::pow(1024.0, 25.0 / 40.0); }

double engineNanosecondsPerFrame(const StereoSignal& signal, int mode, int ratioStep, double drive, double timeConstant,
                                 int block, int passes) {
    const std::vector<float> left(signal.left.begin(), signal.left.end());
    const std::vector<float> right(signal.right.begin(), signal.right.end());
    std::vector<float> outL(block), outR(block);
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass <= passes; ++pass) {
        OptoCompressor engine;
        engine.setProcessMode(mode);
        engine.setRatioStep(ratioStep);
        engine.setTimeConstant(timeConstant);
        engine.setDrive(drive);
        engine.setOutputGain(1.0);
        engine.suspend();
        engine.resume(signal.sampleRate);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < left.size(); at += static_cast<std::size_t>(block)) {
            const int n = static_cast<int>(std::min<std::size_t>(block, left.size() - at));
            engine.processBlock(left.data() + at, right.data() + at, outL.data(), outR.data(), n);
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // Pass 0 is the warm-up, so the loop runs passes + 1 times; with passes at 0 the result
        // would stay infinite.
        if (pass > 0)
            best = std::min(best, elapsed / static_cast<double>(left.size()));
    }
    return best;
}
