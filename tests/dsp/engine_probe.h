#pragma once

#include <cstdint>

#include "chain.h"
#include "noise.h"
#include "opto_compressor.h"

// The tests' seam into the engine: its state, and the model's per-sample
// steps run on it.
struct OptoCompressorProbe {
    static const EngineState& state(const OptoCompressor& e) { return e.state; }

    // One detector step on pre-gained samples with the engine's Ratio step
    // and time constant; the meter follows. Returns the gain.
    static double detectorStep(OptoCompressor& e, double left, double right) {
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
