#pragma once

#include <cstdint>

#include "dsp/model/chain.h"
#include "dsp/model/noise.h"
#include "dsp/engine/opto_compressor.h"

// The tests' seam into the engine: its state, and the model's per-sample
// steps run on it.
struct OptoCompressorProbe {
    // The state after the blocks so far. The meter's history first takes
    // the steps a vector set left pending for the next block: that changes
    // how the engine holds its state, not the state, so a const engine may.
    static const EngineState& state(const OptoCompressor& e) {
        const_cast<OptoCompressor&>(e).settleMeter();
        return e.state;
    }

    // Has the engine take the meter's pending steps now, as a bypassed block would.
    static void settleMeter(OptoCompressor& e) { e.settleMeter(); }

    // One detector step on pre-gained samples with the engine's Ratio step
    // and time constant; the meter follows. Returns the gain.
    static double detectorStep(OptoCompressor& e, double left, double right) {
        e.settleMeter();
        const double g = quorval_model::detectorStep(e.state, e.getRatioStep(), e.getTimeConstant(), left, right);
        e.meterGain.store(e.state.meterGain, std::memory_order_relaxed);
        return g;
    }

    static std::uint32_t nextNoise(OptoCompressor& e) { return quorval_model::nextNoise(e.state.noise); }
};

inline const EngineState& stateOf(const OptoCompressor& e) { return OptoCompressorProbe::state(e); }
inline double detectorStep(OptoCompressor& e, double left, double right) {
    return OptoCompressorProbe::detectorStep(e, left, right);
}
inline std::uint32_t nextNoise(OptoCompressor& e) { return OptoCompressorProbe::nextNoise(e); }
