// quorval-core-floor: the cost of the recursion that no evaluation order can
// shorten, the cell filter's ten steps on attack and one on release, run on
// precomputed inputs and coefficients; next to it the whole engine on the same
// signal, and the engine's distance to that floor as a ratio. It prints
// figures; run it by hand. Usage: quorval-core-floor [--seconds S] [--passes N]
#include "music_like_signal.h"
#include "opto_compressor.h"
#include "recursive_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// The whole engine, float entry, 512-frame blocks.
double engineNanoseconds(const StereoSignal& signal, int mode, double drive, double timeConstant, int passes) {
    const std::vector<float> left(signal.left.begin(), signal.left.end());
    const std::vector<float> right(signal.right.begin(), signal.right.end());
    std::vector<float> outL(512), outR(512);
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass <= passes; ++pass) {
        OptoCompressor engine;
        engine.setProcessMode(mode);
        engine.setRatioStep(3);
        engine.setTimeConstant(timeConstant);
        engine.setDrive(drive);
        engine.setOutputGain(1.0);
        engine.suspend();
        engine.resume(signal.sampleRate);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < left.size(); at += 512) {
            const int n = static_cast<int>(std::min<std::size_t>(512, left.size() - at));
            engine.processBlock(left.data() + at, right.data() + at, outL.data(), outR.data(), n);
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (pass > 0)
            best = std::min(best, elapsed / static_cast<double>(left.size()));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 1.0;
    int passes = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--passes")
            passes = std::atoi(argv[i + 1]);
    }
    if (!(seconds >= 0.1 && seconds <= 600.0) || passes < 1) {
        std::fprintf(stderr, "usage: quorval-core-floor [--seconds S] [--passes N]\n");
        return 1;
    }
    const double drive = 0.125 * std::pow(1024.0, 25.0 / 40.0);
    const double timeConstant = 0.05;
    std::printf("ns per stereo frame, best of %d passes over %.1f s of the benchmark's signal, 3:1\n", passes, seconds);
    std::printf("%-10s %12s %12s %12s %10s %10s\n", "rate", "attack share", "core floor", "Clear", "Clear/floor",
                "Valve/floor");
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        const StereoSignal signal = makeMusicLikeSignal(rate, seconds);
        const RecursiveFloor measured = measureRecursiveFloor(signal, passes);
        const double attackShare = measured.attackShare;
        const double floor = measured.nanosecondsPerFrame;
        const double clear = engineNanoseconds(signal, OptoCompressor::kModeClear, drive, timeConstant, passes);
        const double valve = engineNanoseconds(signal, OptoCompressor::kModeValve, drive, timeConstant, passes);
        std::printf("%-10.0f %11.1f%% %12.1f %12.1f %10.2f %10.2f\n", rate, 100.0 * attackShare, floor, clear,
                    clear / floor, valve / floor);
    }
    return 0;
}
