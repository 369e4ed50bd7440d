#pragma once

// The plain schedule of a vector kernel set: chunk after chunk, each through
// the input pass, the cell coefficients, the envelope, then the gain, meter
// and outputs. `Passes` names the set's passes (load, inputPass,
// cellCoefficients, envelope, gainOutputAndMeter, store).

#include <algorithm>

#include "dsp/kernels/schedule_steps.h"

namespace quorval_schedule {
namespace {

template <typename Passes, typename Sample>
void processInChunks(EngineState& st, KernelWorkspace& work, const BlockValues& v, const Sample* inL, const Sample* inR,
                     Sample* outL, Sample* outR, int frames) {
    BlockScratch& s = work.scratch[0];
    SmootherState meter = meterOf(st);
    for (int start = 0; start < frames; start += BlockScratch::kFrames) {
        const int n = std::min(BlockScratch::kFrames, frames - start);
        loadAndInput<Passes>(st, v, s, inL + start, inR + start, n);
        Passes::cellCoefficients(s, n, v.timeConstant, st.optoFilter.sampleRate, st.optoFilter.q);
        EnvelopeState cell = cellOf(st);
        Passes::envelope(s, n, cell);
        storeCell(cell, s, n, st);
        Passes::gainOutputAndMeter(s, n, v.ratioStep, v.valve, v.valveCeiling, v.valveDrive, meter, true);
        // Left before right: with one output buffer the right result remains.
        // Each chunk's inputs are read before its outputs are written (and
        // chunks never share samples), so in-place buffers work.
        Passes::store(s, outL + start, outR + start, n);
    }
    storeMeter(meter, st);
}

}  // namespace
}  // namespace quorval_schedule
