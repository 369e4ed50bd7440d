// Engines share their block scratch (one pair of chunk arrays per thread, not
// per engine): whatever order and threads their blocks run in, each engine
// computes exactly what it computes alone.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/kernels/kernel_set.h"
#include "tests/dsp/engine_setup.h"
#include "tests/dsp/music_signal.h"

namespace {

constexpr int kEngines = 6;
// Lengths that end chunks anywhere, so that a block's last chunk and the
// next block's first (where the engine carries the meter's pending steps,
// and noise made ahead when the next block starts with a chunk as long)
// meet at every kind of boundary.
constexpr int kBlockLengths[] = {64, 64, 1, 200, 200, 128, 37, 37, 512, 300, 129, 96, 96, 7, 7};

struct Run {
    std::vector<float> left, right;
    std::vector<double> meter;  // after every block
};

// Engine `which` over its own part of the signal, with its own settings.
EngineSettings settingsOf(int which) {
    EngineSettings settings;
    settings.processMode = which % 2 == 0 ? OptoCompressor::kModeClear : OptoCompressor::kModeValve;
    settings.ratioStep = which % 7;
    settings.timeConstant = 0.01 + 0.07 * which;
    return settings;
}

struct Track {
    explicit Track(int which, const KernelSet& kernels) : engine(kernels), input(musicSignal(44100.0, 4000)) {
        for (float& sample : input.left)
            sample = sample * (0.3f + 0.2f * static_cast<float>(which));
        start(engine, settingsOf(which));
        out.left.resize(input.left.size());
        out.right.resize(input.left.size());
    }

    // Block `b` (at frame `at`); false when the signal is done.
    bool block(int b, std::size_t& at) {
        if (at >= input.left.size())
            return false;
        const int n = static_cast<int>(
            std::min<std::size_t>(kBlockLengths[b % std::size(kBlockLengths)], input.left.size() - at));
        engine.processBlock(input.left.data() + at, input.right.data() + at, out.left.data() + at,
                            out.right.data() + at, n);
        out.meter.push_back(engine.getMeterGain());
        at += static_cast<std::size_t>(n);
        return true;
    }

    OptoCompressor engine;
    MusicSignal input;
    Run out;
};

void expectSameRun(const Run& shared, const Run& alone) {
    EXPECT_EQ(shared.left, alone.left);
    EXPECT_EQ(shared.right, alone.right);
    EXPECT_EQ(shared.meter, alone.meter);
}

Run alone(int which, const KernelSet& kernels) {
    Track track(which, kernels);
    std::size_t at = 0;
    for (int b = 0; track.block(b, at); ++b) {
    }
    return track.out;
}

TEST(SharedScratch, EnginesTakingTurnsOnOneThreadComputeWhatEachDoesAlone) {
    for (int set = 1; set < runnableKernelSetCount(); ++set) {
        const KernelSet& kernels = runnableKernelSet(set);
        SCOPED_TRACE(kernels.name);
        std::vector<std::unique_ptr<Track>> tracks;
        for (int which = 0; which < kEngines; ++which)
            tracks.push_back(std::make_unique<Track>(which, kernels));
        // Period by period, every engine a block, as a host runs its tracks.
        std::vector<std::size_t> at(kEngines, 0);
        for (int b = 0;; ++b) {
            bool any = false;
            for (int which = 0; which < kEngines; ++which)
                any = tracks[which]->block(b, at[which]) || any;
            if (!any)
                break;
        }
        for (int which = 0; which < kEngines; ++which)
            expectSameRun(tracks[which]->out, alone(which, kernels));
    }
}

TEST(SharedScratch, EnginesOnThreadsAtTheSameMomentComputeWhatEachDoesAlone) {
    const KernelSet& kernels = widestKernelSet();
    std::vector<std::unique_ptr<Track>> tracks;
    for (int which = 0; which < kEngines; ++which)
        tracks.push_back(std::make_unique<Track>(which, kernels));
    // Two threads, each running half the engines period by period, many times over.
    std::vector<std::thread> threads;
    for (int half = 0; half < 2; ++half) {
        threads.emplace_back([&tracks, half] {
            std::vector<std::size_t> at(kEngines, 0);
            for (int b = 0;; ++b) {
                bool any = false;
                for (int which = half; which < kEngines; which += 2)
                    any = tracks[which]->block(b, at[which]) || any;
                if (!any)
                    break;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int which = 0; which < kEngines; ++which)
        expectSameRun(tracks[which]->out, alone(which, kernels));
}

}  // namespace
