#pragma once

// The steps every schedule of chunks shares: the engine's state into the
// passes' records (InputState, EnvelopeState, SmootherState) and back.
// Included by the kernel sets' translation units only.

#include "dsp/kernels/kernel_set.h"
#include "dsp/kernels/pass_records.h"

namespace quorval_schedule {
namespace {

// The input pass's sections, in its lane order.
inline CBiquad* inputSections(EngineState& st, int k) {
    CBiquad* sections[4] = {&st.sideChainHighPassL, &st.sideChainHighPassR, &st.fastEnvelope, &st.slowEnvelope};
    return sections[k];
}

inline void packInput(EngineState& st, const BlockValues& v, InputState& in) {
    in.gains[0] = st.smoothedOutputGain, in.gains[1] = st.smoothedDrive;
    in.targets[0] = v.outputGain, in.targets[1] = v.drive;
    in.gainBias = st.gainBias;
    in.noise[0] = st.noise[0], in.noise[1] = st.noise[1], in.noise[2] = st.noise[2];
    in.noiseReady = false;
    for (int k = 0; k < 4; ++k) {
        const CBiquad& c = *inputSections(st, k);
        in.b0[k] = c.b0, in.b1[k] = c.b1, in.b2[k] = c.b2, in.a1[k] = c.a1, in.a2[k] = c.a2;
        in.x1[k] = c.x1, in.x2[k] = c.x2, in.y1[k] = c.y1, in.y2[k] = c.y2, in.bias[k] = c.bias;
    }
}

inline void unpackInput(const InputState& in, EngineState& st) {
    st.smoothedOutputGain = in.gains[0], st.smoothedDrive = in.gains[1];
    st.gainBias = in.gainBias;
    st.noise[0] = in.noise[0], st.noise[1] = in.noise[1], st.noise[2] = in.noise[2];
    for (int k = 0; k < 4; ++k) {
        CBiquad& c = *inputSections(st, k);
        c.x1 = in.x1[k], c.x2 = in.x2[k], c.y1 = in.y1[k], c.y2 = in.y2[k], c.bias = in.bias[k];
    }
}

inline EnvelopeState cellOf(const EngineState& st) {
    const CBiquad& f = st.optoFilter;
    return {f.x1, f.x2, f.y1, f.y2, f.bias, st.envelope};
}

// The cell's history and envelope after a chunk; the section shows the
// design of the chunk's last sample, as retuneLowPass leaves it.
inline void storeCell(const EnvelopeState& cell, const BlockScratch& s, int frames, EngineState& st) {
    CBiquad& f = st.optoFilter;
    f.x1 = cell.x1, f.x2 = cell.x2, f.y1 = cell.y1, f.y2 = cell.y2, f.bias = cell.bias;
    st.envelope = cell.level;
    const int last = frames - 1;
    f.frequency = s.cellFrequency[last];
    f.a1 = s.a1[last], f.a2 = s.a2[last], f.b0 = s.b0[last], f.b1 = s.b1[last], f.b2 = s.b0[last];
}

inline SmootherState meterOf(const EngineState& st) {
    const CBiquad& m = st.meterSmoother;
    return {m.b0, m.b1, m.b2, m.a1, m.a2, m.x1, m.x2, m.y1, m.y2, m.bias, 0.0};
}

inline void storeMeter(const SmootherState& meter, EngineState& st) {
    CBiquad& m = st.meterSmoother;
    m.x1 = meter.x1, m.x2 = meter.x2, m.y1 = meter.y1, m.y2 = meter.y2, m.bias = meter.bias;
    st.meterGain = meter.last;
}

}  // namespace
}  // namespace quorval_schedule
