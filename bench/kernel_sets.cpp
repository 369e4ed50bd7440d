// quorval-kernel-sets: every kernel set this processor runs, timed side by
// side on the engine alone (no plug-in entry): Clear and Valve at 3:1 with the
// "Default" program's drive and time, float and double entry, 64- and
// 512-frame blocks. The sets take turns a few thousand frames at a time and
// each block counts at its best over the passes, so that every figure of one
// run comes from the same moments of a shared machine; each set's cost is
// also printed as a ratio to the set before it, which is what a set must beat
// to be worth its place. It prints figures; run it by hand.
// Usage: quorval-kernel-sets [--seconds S] [--passes N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine_cost.h"
#include "dsp/engine/opto_compressor.h"
#include "tools/host/music_like_signal.h"

namespace {

constexpr int kTurnFrames = 4096;
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSizes[] = {64, 512};

// One engine with one set, block size and entry, its best time per block.
template <typename Sample>
struct TimedEngine {
    TimedEngine(const KernelSet& set, const StereoSignal& signal, int mode, int block_)
        : engine(set), left(signal.left.begin(), signal.left.end()), right(signal.right.begin(), signal.right.end()),
          outL(block_), outR(block_), block(block_) {
        engine.setProcessMode(mode);
        engine.setRatioStep(3);
        engine.setTimeConstant(kDefaultTimeConstant);
        engine.setDrive(defaultDrive());
        engine.setOutputGain(1.0);
        engine.suspend();
        engine.resume(signal.sampleRate);
        const std::size_t blocks = (left.size() + block - 1) / block;
        best.assign(blocks, std::numeric_limits<double>::infinity());
        timeBlocks(0, blocks);  // warms up; each block's best is kept anyway
    }

    void timeBlocks(std::size_t first, std::size_t count) {
        const std::size_t end = std::min(best.size(), first + count);
        auto start = std::chrono::steady_clock::now();
        for (std::size_t index = first; index < end; ++index) {
            const std::size_t at = index * static_cast<std::size_t>(block);
            const int n = static_cast<int>(std::min<std::size_t>(block, left.size() - at));
            engine.processBlock(left.data() + at, right.data() + at, outL.data(), outR.data(), n);
            const auto now = std::chrono::steady_clock::now();
            best[index] = std::min(best[index], std::chrono::duration<double, std::nano>(now - start).count());
            start = now;
        }
    }

    double nanosecondsPerFrame() const {
        double sum = 0.0;
        for (const double b : best)
            sum += b;
        return sum / static_cast<double>(left.size());
    }

    OptoCompressor engine;
    std::vector<Sample> left, right, outL, outR;
    int block;
    std::vector<double> best;
};

struct AnyTimed {
    virtual ~AnyTimed() = default;
    virtual void timeBlocks(std::size_t first, std::size_t count) = 0;
    virtual double nanosecondsPerFrame() const = 0;
};

template <typename Sample>
struct Timed final : AnyTimed {
    Timed(const KernelSet& set, const StereoSignal& signal, int mode, int block) : t(set, signal, mode, block) {}
    void timeBlocks(std::size_t first, std::size_t count) override { t.timeBlocks(first, count); }
    double nanosecondsPerFrame() const override { return t.nanosecondsPerFrame(); }
    TimedEngine<Sample> t;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    int passes = 15;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--seconds" && hasValue)
            seconds = std::atof(argv[i + 1]);
        else if (option == "--passes" && hasValue)
            passes = std::atoi(argv[i + 1]);
        else
            passes = 0;
    }
    if (!(seconds >= 0.1 && seconds <= 600.0) || passes < 1 || passes > 1000) {
        std::fprintf(stderr, "usage: quorval-kernel-sets [--seconds S (0.1 to 600)] [--passes N (1 to 1000)]\n");
        return 1;
    }
    const StereoSignal signal = makeMusicLikeSignal(kSampleRate, seconds);
    const int sets = runnableKernelSetCount();
    struct Column {
        int mode, block;
        bool wide;
    };
    std::vector<Column> columns;
    for (const int mode : {OptoCompressor::kModeClear, OptoCompressor::kModeValve})
        for (const int block : kBlockSizes)
            for (const bool wide : {false, true})
                columns.push_back({mode, block, wide});
    // timed[set * columns + column]
    std::vector<std::unique_ptr<AnyTimed>> timed;
    for (int set = 0; set < sets; ++set) {
        for (const Column& c : columns) {
            const KernelSet& kernels = runnableKernelSet(set);
            if (c.wide)
                timed.push_back(std::make_unique<Timed<double>>(kernels, signal, c.mode, c.block));
            else
                timed.push_back(std::make_unique<Timed<float>>(kernels, signal, c.mode, c.block));
        }
    }
    const std::size_t turns = (signal.frames() + kTurnFrames - 1) / kTurnFrames;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t turn = 0; turn < turns; ++turn) {
            for (std::size_t k = 0; k < timed.size(); ++k) {
                const int block = columns[k % columns.size()].block;
                const std::size_t blocksPerTurn = kTurnFrames / block;
                timed[k]->timeBlocks(turn * blocksPerTurn, blocksPerTurn);
            }
        }
    }
    std::printf("ns per stereo frame at 48 kHz, 3:1, each block the best of %d passes over %.1f s, sets in turns\n",
                passes, seconds);
    std::printf("%-18s", "");
    for (const Column& c : columns)
        std::printf(" %5s %3d %-6s", c.mode == OptoCompressor::kModeClear ? "Clear" : "Valve", c.block,
                    c.wide ? "double" : "float");
    std::printf("\n");
    for (int set = 0; set < sets; ++set) {
        std::printf("%-18s", runnableKernelSet(set).name);
        for (std::size_t c = 0; c < columns.size(); ++c)
            std::printf(" %16.2f", timed[set * columns.size() + c]->nanosecondsPerFrame());
        std::printf("\n");
    }
    std::printf("\neach set / the set before it\n");
    for (int set = 1; set < sets; ++set) {
        std::printf("%-18s", runnableKernelSet(set).name);
        for (std::size_t c = 0; c < columns.size(); ++c)
            std::printf(" %16.3f", timed[set * columns.size() + c]->nanosecondsPerFrame() /
                                       timed[(set - 1) * columns.size() + c]->nanosecondsPerFrame());
        std::printf("\n");
    }
    return 0;
}
