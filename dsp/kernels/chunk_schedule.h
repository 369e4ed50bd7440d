#pragma once

// The plain schedule of a vector kernel set: chunk after chunk, each through
// the input pass, the cell coefficients, the envelope, then the gain, meter
// and outputs. Included by the set's file after its passes, which it calls
// by name: loadSamples, inputPass and storeSamples of the set, the shared
// passes of block_passes.h in the set's PassLanes.

#include <algorithm>

#include "dsp/kernels/schedule_steps.h"

namespace quorval_schedule {
namespace {

template <typename Sample>
void processInChunks(EngineState& st, KernelWorkspace& work, const BlockValues& v, const Sample* inL, const Sample* inR,
                     Sample* outL, Sample* outR, int frames) {
    BlockScratch& s = work.scratch[0];
    SmootherState meter = meterOf(st);
    for (int start = 0; start < frames; start += BlockScratch::kFrames) {
        const int n = std::min(BlockScratch::kFrames, frames - start);
        loadSamples(s, inL + start, inR + start, n);
        InputState input;
        packInput(st, v, input);
        inputPass(s, n, input);
        unpackInput(input, st);
        quorval_lanes::cellCoefficientsPass<PassLanes>(s, n, v.timeConstant, st.optoFilter.sampleRate, st.optoFilter.q);
        EnvelopeState cell = cellOf(st);
        quorval_lanes::envelopePass(s, n, cell);
        storeCell(cell, s, n, st);
        quorval_lanes::gainOutputAndMeterPass<PassLanes>(s, n, v.ratioStep, v.valve, v.valveCeiling, v.valveDrive,
                                                         meter, true);
        // Left before right: with one output buffer the right result remains.
        // Each chunk's inputs are read before its outputs are written (and
        // chunks never share samples), so in-place buffers work.
        storeSamples(s, outL + start, outR + start, n);
    }
    storeMeter(meter, st);
}

}  // namespace
}  // namespace quorval_schedule
