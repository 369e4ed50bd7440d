// The four-lane passes timed one by one, for quorval-pass-costs: included by
// one file per kernel set, built with that set's options, after it has named
// the function (QUORVAL_PASS_COSTS_FUNCTION, and QUORVAL_WIDE_LANES_512 for
// the 512-bit set).
#pragma once

// Not every pass of the set is timed here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "dsp/kernels/block_kernels_wide.h"
#pragma GCC diagnostic pop
#include "dsp/kernels/schedule_steps.h"
#include "bench/pass_costs.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <vector>

namespace {

using quorval_schedule::cellOf;
using quorval_schedule::meterOf;
using quorval_schedule::packInput;
using quorval_schedule::storeCell;
using quorval_schedule::unpackInput;

constexpr int kChunk = BlockScratch::kFrames;

void cellCoefficients(BlockScratch& s, int frames, double timeConstant, double sampleRate, double q) {
    quorval_lanes::cellCoefficientsPass<PassLanes>(s, frames, timeConstant, sampleRate, q);
}

// The envelope alone: the pass with the noise, asked for none.
void envelope(BlockScratch& s, int frames, EnvelopeState& cell) {
    std::uint32_t unused[3] = {};
    envelopeWithNoise(s, frames, cell, nullptr, 0, unused);
}

void gainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                        SmootherState& meter, bool meterToo) {
    quorval_lanes::gainOutputAndMeterPass<PassLanes>(s, frames, ratioStep, valve, ceiling, drive, meter, meterToo);
}

// One chunk of the signal as the plain schedule leaves each stage of it: the
// scratch after the load, the input pass, the cell passes and the gain pass,
// with the recursions' states it started from.
struct ChunkStages {
    BlockScratch loaded, afterInput, afterCell, done;
    InputState input;
    EnvelopeState cell;
    SmootherState meter;
};

std::vector<ChunkStages> stagesOf(const StereoSignal& signal, const BlockValues& v) {
    EngineState st;  // the sections as created, at 44.1 kHz
    const std::vector<float> left(signal.left.begin(), signal.left.end());
    const std::vector<float> right(signal.right.begin(), signal.right.end());
    std::vector<ChunkStages> chunks(signal.frames() / kChunk);
    SmootherState meter = meterOf(st);
    BlockScratch s;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        ChunkStages& stage = chunks[c];
        loadSamples(s, left.data() + c * kChunk, right.data() + c * kChunk, kChunk);
        stage.loaded = s;
        packInput(st, v, stage.input);
        InputState input = stage.input;
        inputPass(s, kChunk, input);
        unpackInput(input, st);
        stage.afterInput = s;
        cellCoefficients(s, kChunk, v.timeConstant, st.optoFilter.sampleRate, st.optoFilter.q);
        stage.afterCell = s;
        stage.cell = cellOf(st);
        EnvelopeState cell = stage.cell;
        envelope(s, kChunk, cell);
        storeCell(cell, s, kChunk, st);
        stage.meter = meter;
        gainOutputAndMeter(s, kChunk, v.ratioStep, v.valve, v.valveCeiling, v.valveDrive, meter, true);
        stage.done = s;
    }
    return chunks;
}

// Nanoseconds per frame of `pass` over every third chunk (and the one after
// it), each run `runs` times on a warm cache after `setup`, the best kept.
using ChunkStep = std::function<void(const ChunkStages&, const ChunkStages&)>;
double nanosecondsPerFrame(const std::vector<ChunkStages>& chunks, int runs, const ChunkStep& setup,
                           const ChunkStep& pass) {
    double total = 0.0;
    int counted = 0;
    for (std::size_t c = 0; c + 1 < chunks.size(); c += 3) {
        double best = std::numeric_limits<double>::infinity();
        for (int run = 0; run < runs; ++run) {
            setup(chunks[c], chunks[c + 1]);
            const auto start = std::chrono::steady_clock::now();
            pass(chunks[c], chunks[c + 1]);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, std::chrono::duration<double, std::nano>(elapsed).count());
        }
        total += best;
        ++counted;
    }
    return total / counted / kChunk;
}

}  // namespace

std::vector<PassCost> QUORVAL_PASS_COSTS_FUNCTION(const StereoSignal& signal, const BlockValues& v, int runs) {
    const std::vector<ChunkStages> chunks = stagesOf(signal, v);
    static BlockScratch s, next;  // the two scratches the schedule works in
    const double rate = quorval_model::kCreationRate;
    const double q = EngineState().optoFilter.q;
    std::uint32_t noise[3];
    SmootherState meter;
    EnvelopeState cell;
    InputState input;

    const ChunkStep loaded = [&](const ChunkStages& c, const ChunkStages&) {
        s = c.loaded;
        input = c.input;
        std::copy(c.input.noise, c.input.noise + 3, noise);
    };
    const ChunkStep afterInput = [&](const ChunkStages& c, const ChunkStages& following) {
        s = c.afterInput;
        next = following.loaded;
        meter = c.meter;
        std::copy(following.input.noise, following.input.noise + 3, noise);
    };
    const ChunkStep afterCell = [&](const ChunkStages& c, const ChunkStages& following) {
        s = c.afterCell;
        next = following.loaded;
        cell = c.cell;
        input = following.input;
        input.noiseReady = true;
        std::copy(following.input.noise, following.input.noise + 3, noise);
    };
    const ChunkStep done = [&](const ChunkStages& c, const ChunkStages&) {
        s = c.done;
        meter = c.meter;
    };
    auto cost = [&](const char* name, const ChunkStep& setup, const ChunkStep& pass) {
        return PassCost{name, nanosecondsPerFrame(chunks, runs, setup, pass)};
    };
    const double t = v.timeConstant;
    const int r = v.ratioStep;
    return {
        cost("noise, two values per frame", loaded, [&](auto&, auto&) { noisePass(s.noise, 2 * kChunk, noise); }),
        cost("input pass (noise made)", loaded,
             [&](auto&, auto&) {
                 input.noiseReady = true;
                 inputPass(s, kChunk, input);
             }),
        cost("cell coefficients", afterInput, [&](auto&, auto&) { cellCoefficients(s, kChunk, t, rate, q); }),
        cost("envelope", afterCell, [&](auto&, auto&) { envelope(s, kChunk, cell); }),
        cost("gain curve and outputs", done,
             [&](auto&, auto&) {
                 gainOutputAndMeter(s, kChunk, r, v.valve, v.valveCeiling, v.valveDrive, meter, false);
             }),
        cost("gain curve, outputs and meter", done,
             [&](auto&, auto&) {
                 gainOutputAndMeter(s, kChunk, r, v.valve, v.valveCeiling, v.valveDrive, meter, true);
             }),
        cost("next input beside envelope", afterCell,
             [&](auto&, auto&) { inputWithEnvelope(next, kChunk, input, s, kChunk, cell); }),
        cost("cell beside next noise and meter", afterInput,
             [&](auto&, auto&) {
                 cellCoefficientsWithNoise(s, kChunk, t, rate, q, next, kChunk, noise, next, kChunk, meter);
             }),
        cost("cell beside meter", afterInput,
             [&](auto&, auto&) {
                 cellCoefficientsWithNoise(s, kChunk, t, rate, q, next, 0, noise, next, kChunk, meter);
             }),
        cost("envelope beside next noise", afterCell,
             [&](auto&, auto&) { envelopeWithNoise(s, kChunk, cell, next.noise, 2 * kChunk, noise); }),
        cost("load and store, float", done,
             [&](const ChunkStages& c, auto&) {
                 alignas(32) float l[kChunk], rr[kChunk];
                 storeSamples<float>(c.done, l, rr, kChunk);
                 loadSamples<float>(s, l, rr, kChunk);
             }),
    };
}
