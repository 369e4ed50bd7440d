#pragma once

// The schedule of the four-lane kernel sets, which run serial recursions side
// by side: the envelope of one chunk beside the input pass of the next, the
// next chunk's noise beside this chunk's cell passes, the meter one chunk
// late (beside the next chunk's cell passes), and at a block's end the next
// block's first noise beside the last envelope. The meter's history steps
// through the last chunk's gains in the next block, beside its first input
// pass; the block reports the meter's last output worked out from those
// gains directly. Every recursion still sees exactly the values it would see
// sample by sample. Included by the set's file after its passes, which it
// calls by name: the set's own (loadSamples, inputPass, inputWithMeter,
// cellCoefficientsWithNoise, inputWithEnvelope, envelopeWithNoise,
// storeSamples) and the shared ones of block_passes.h in its PassLanes.

#include <algorithm>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#include "dsp/kernels/schedule_steps.h"

namespace quorval_schedule {
namespace {

template <typename Sample>
class Pipeline {
public:
    Pipeline(EngineState& st_, KernelWorkspace& work_, const BlockValues& v_, const Sample* inL_, const Sample* inR_)
        : st(st_), work(work_), v(v_), inL(inL_), inR(inR_), meter(meterOf(st_)) {}

    void run(Sample* outL, Sample* outR, int frames) {
        firstChunk(std::min(kChunk, frames));
        for (int start = 0; start < frames; start += kChunk) {
            const int n = std::min(kChunk, frames - start);
            const int nextFrames = std::min(kChunk, frames - start - kChunk);
            cellPasses(n, nextFrames);
            EnvelopeState cell = cellOf(st);
            if (nextFrames > 0)
                nextInputWithEnvelope(start + kChunk, nextFrames, n, cell);
            else
                lastEnvelopeWithNoise(n, std::min(kChunk, frames), cell);
            storeCell(cell, *current, n, st);
            // The meter waits for the next chunk's cell passes, or the next block.
            quorval_lanes::gainOutputAndMeterPass<PassLanes>(*current, n, v.ratioStep, v.valve, v.valveCeiling,
                                                             v.valveDrive, meter, false);
            if (nextFrames > 0)
                meterPending = n;
            else
                leaveMeterPending(n);
            // Left before right: with one output buffer the right result
            // remains. Each chunk's inputs were read before (chunks never
            // share samples), so in-place buffers work.
            storeSamples(*current, outL + start, outR + start, n);
            std::swap(current, next);
        }
        storeMeter(meter, st);
        // The compiler places a vzeroupper where each pass returns, yet the
        // upper halves were found still in use when a block returned to the
        // host, and an SSE plug-in after us ran slowly.
        _mm256_zeroupper();
    }

private:
    static constexpr int kChunk =
        std::is_same_v<Sample, double> ? BlockScratch::kDoubleEntryFrames : BlockScratch::kFrames;

    // The first chunk's input pass, with the noise made ahead at the end of
    // the last block where it still fits.
    void firstChunk(int n) {
        loadSamples(*current, inL, inR, n);
        InputState input;
        packInput(st, v, input);
        const std::uint32_t* from = work.aheadNoiseFrom;
        if (work.aheadNoiseValues == 2 * n && from[0] == st.noise[0] && from[1] == st.noise[1] &&
            from[2] == st.noise[2]) {
            input.noiseReady = true;
            input.dither = work.aheadNoise;
            std::copy(work.aheadNoiseTo, work.aheadNoiseTo + 3, input.noise);
        }
        work.aheadNoiseValues = 0;
        if (work.pendingMeterFrames > 0) {
            inputWithMeter(*current, n, input, work.pendingGains, work.pendingMeterFrames, meter);
            work.pendingMeterFrames = 0;
        } else {
            inputPass(*current, n, input);
        }
        unpackInput(input, st);
    }

    // The last chunk's gains (in *current) left for the next block's meter;
    // the meter's last output worked out from them now. The responses were
    // made with the meter's design; refresh() only checks that they fit.
    void leaveMeterPending(int n) {
        work.meterResponse.refresh(meter.b0, meter.b1, meter.b2, meter.a1, meter.a2);
        meter.last = quorval_lanes::meterLastOutputOf<PassLanes>(current->gain, n, meter, work.meterResponse);
        work.pendingMeterFrames = n;
        std::copy(current->gain, current->gain + n, work.pendingGains);
    }

    // The cell coefficients of this chunk, with the next chunk's noise and
    // the meter's steps through the previous chunk's gains (in *next) alongside.
    void cellPasses(int n, int nextFrames) {
        const double rate = st.optoFilter.sampleRate, q = st.optoFilter.q;
        if (nextFrames <= 0 && meterPending == 0) {
            quorval_lanes::cellCoefficientsPass<PassLanes>(*current, n, v.timeConstant, rate, q);
            return;
        }
        cellCoefficientsWithNoise(*current, n, v.timeConstant, rate, q, *next, std::max(nextFrames, 0), st.noise, *next,
                                  meterPending, meter);
    }

    void nextInputWithEnvelope(int nextStart, int nextFrames, int n, EnvelopeState& cell) {
        loadSamples(*next, inL + nextStart, inR + nextStart, nextFrames);
        InputState input;
        packInput(st, v, input);
        input.noiseReady = true;
        inputWithEnvelope(*next, nextFrames, input, *current, n, cell);
        unpackInput(input, st);
    }

    // The last chunk: the next block's first noise beside this envelope, for
    // a first chunk as long as this block's. The generators move on only if
    // the next block uses it.
    void lastEnvelopeWithNoise(int n, int firstChunkFrames, EnvelopeState& cell) {
        const int values = 2 * firstChunkFrames;
        std::uint32_t noise[3] = {st.noise[0], st.noise[1], st.noise[2]};
        envelopeWithNoise(*current, n, cell, work.aheadNoise, values, noise);
        std::copy(st.noise, st.noise + 3, work.aheadNoiseFrom);
        std::copy(noise, noise + 3, work.aheadNoiseTo);
        work.aheadNoiseValues = values;
    }

    EngineState& st;
    KernelWorkspace& work;
    const BlockValues& v;
    const Sample* inL;
    const Sample* inR;
    BlockScratch* current = &work.scratch[0];
    BlockScratch* next = &work.scratch[1];
    SmootherState meter;
    int meterPending = 0;  // gains of the previous chunk (in *next) the meter has yet to step through
};

template <typename Sample>
void processPipelined(EngineState& st, KernelWorkspace& work, const BlockValues& v, const Sample* inL,
                      const Sample* inR, Sample* outL, Sample* outR, int frames) {
    Pipeline<Sample>(st, work, v, inL, inR).run(outL, outR, frames);
}

}  // namespace
}  // namespace quorval_schedule
