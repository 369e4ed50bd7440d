// quorval-pass-costs: where a compressing block's time goes. Every pass of the
// four-lane kernel sets (AVX2, and the 512-bit AVX-512 set where the engine
// chooses it), and every pair the pipelined schedule runs side by
// side, timed on its own over the chunks of the benchmark's signal (each
// chunk on a warm cache, the best of many runs), for Process Clear and Valve
// at 3:1 as "Default"; then the sum of the passes as a 512-frame block runs
// them, next to the whole engine. The gap between the two is what the
// schedule's pass boundaries cost. It prints figures; run it by hand.
// Usage: quorval-pass-costs [--seconds S] [--runs N]
#include "bench/engine_cost.h"
#include "dsp/kernels/kernel_set.h"
#include "dsp/engine/opto_compressor.h"
#include "bench/pass_costs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;  // the rate the engine's sections are created at
constexpr int kRatioStep = 3;

BlockValues blockValuesFor(bool valve) {
    const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(kRatioStep);
    return BlockValues{kRatioStep, valve, kDefaultTimeConstant, defaultDrive(), 1.0, shape.ceiling, shape.drive};
}

double costOf(const std::vector<PassCost>& costs, const std::string& name) {
    for (const PassCost& cost : costs)
        if (name == cost.name)
            return cost.nanosecondsPerFrame;
    return 0.0;
}

// A 512-frame block is four chunks: the first chunk's input pass alone; the
// cell passes beside the next chunk's noise and the meter three times, beside
// the meter alone once; the next input beside the envelope three times, the
// last envelope beside the next block's noise; the gain pass without the
// meter three times, with it once; the loads and stores.
double scheduledBlockSum(const std::vector<PassCost>& c) {
    return (costOf(c, "input pass (noise made)") + 3 * costOf(c, "cell beside next noise and meter") +
            costOf(c, "cell beside meter") + 3 * costOf(c, "next input beside envelope") +
            costOf(c, "envelope beside next noise") + 3 * costOf(c, "gain curve and outputs") +
            costOf(c, "gain curve, outputs and meter") + 4 * costOf(c, "load and store, float")) /
           4.0;
}

// One set's table, with the sum of its passes as a 512-frame block runs them.
void printPassCosts(const char* set, const std::vector<PassCost>& clear, const std::vector<PassCost>& valve) {
    if (clear.empty()) {
        std::printf("\nquorval-pass-costs: the %s kernels are not built in\n", set);
        return;
    }
    std::printf("\n%-36s %8s %8s\n", set, "Clear", "Valve");
    for (std::size_t i = 0; i < clear.size(); ++i)
        std::printf("%-36s %8.2f %8.2f\n", clear[i].name, clear[i].nanosecondsPerFrame, valve[i].nanosecondsPerFrame);
    std::printf("%-36s %8.2f %8.2f\n", "512-frame block, sum of its passes", scheduledBlockSum(clear),
                scheduledBlockSum(valve));
}

bool runs512BitSet() {
    for (int set = 0; set < runnableKernelSetCount(); ++set)
        if (&runnableKernelSet(set) == avx512FullWidthKernelSet())
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (option == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            seconds = -1.0;
    }
    if (!(seconds >= 0.1 && seconds <= 600.0) || runs < 1) {
        std::fprintf(stderr, "usage: quorval-pass-costs [--seconds S] [--runs N]\n");
        return 1;
    }
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
        std::printf("quorval-pass-costs: this processor has no AVX2 and FMA; the four-lane passes do not run here\n");
        return 0;
    }
    const StereoSignal signal = makeMusicLikeSignal(kRate, seconds);
    std::printf("ns per stereo frame over %d-frame chunks of %.1f s of the benchmark's signal at %.0f Hz, 3:1,\n",
                BlockScratch::kFrames, seconds, kRate);
    std::printf("each chunk on a warm cache, the best of %d runs\n", runs);
    printPassCosts("AVX2", avx2PassCosts(signal, blockValuesFor(false), runs),
                   avx2PassCosts(signal, blockValuesFor(true), runs));
    if (runs512BitSet()) {
        printPassCosts("AVX-512, 512-bit", avx512FullWidthPassCosts(signal, blockValuesFor(false), runs),
                       avx512FullWidthPassCosts(signal, blockValuesFor(true), runs));
    }
    std::printf("\nthe engine with the set it chooses here (%s)\n", widestKernelSet().name);
    for (const int block : {512, 64}) {
        char label[64];
        std::snprintf(label, sizeof label, "whole engine, %d-frame blocks", block);
        auto engine = [&](int mode) {
            return engineNanosecondsPerFrame(signal, mode, kRatioStep, defaultDrive(), kDefaultTimeConstant, block,
                                             runs);
        };
        std::printf("%-36s %8.2f %8.2f\n", label, engine(OptoCompressor::kModeClear),
                    engine(OptoCompressor::kModeValve));
    }
    return 0;
}
