// quorval-core-floor: the cost of the recursion that no evaluation order can
// shorten, the cell filter's ten steps on attack and one on release, run on
// precomputed inputs and coefficients; next to it the whole engine on the same
// signal, and the engine's distance to that floor as a ratio. It prints
// figures; run it by hand. Usage: quorval-core-floor [--seconds S] [--passes N]
#include "bench/engine_cost.h"
#include "tools/host/music_like_signal.h"
#include "dsp/engine/opto_compressor.h"
#include "bench/recursive_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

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
    const double drive = defaultDrive();
    const double timeConstant = kDefaultTimeConstant;
    std::printf("ns per stereo frame, best of %d passes over %.1f s of the benchmark's signal, 3:1\n", passes, seconds);
    std::printf("%-10s %12s %12s %12s %10s %10s\n", "rate", "attack share", "core floor", "Clear", "Clear/floor",
                "Valve/floor");
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        const StereoSignal signal = makeMusicLikeSignal(rate, seconds);
        const RecursiveFloor measured = measureRecursiveFloor(signal, passes);
        const double attackShare = measured.attackShare;
        const double floor = measured.nanosecondsPerFrame;
        const double clear =
            engineNanosecondsPerFrame(signal, OptoCompressor::kModeClear, 3, drive, timeConstant, 512, passes);
        const double valve =
            engineNanosecondsPerFrame(signal, OptoCompressor::kModeValve, 3, drive, timeConstant, 512, passes);
        std::printf("%-10.0f %11.1f%% %12.1f %12.1f %10.2f %10.2f\n", rate, 100.0 * attackShare, floor, clear,
                    clear / floor, valve / floor);
    }
    return 0;
}
