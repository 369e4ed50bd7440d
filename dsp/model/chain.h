#pragma once

// The whole engine for one compressing block, one sample at a time: what
// every kernel set computes, written plainly. It is the generic kernel set.

#include "dsp/model/engine_state.h"

namespace quorval_model {

// One detector step on the pre-gained left and right samples: the side-chain
// high-passes, the power, the followers, the cell retuned and stepped into
// the envelope, the gain of the curve for ratioStep and the meter stepped on
// it. Returns the gain.
double detectorStep(EngineState& st, int ratioStep, double timeConstant, double left, double right);

// Processes `frames` samples of both channels as OptoCompressor::processBlock describes.
template <typename Sample>
void processChain(EngineState& st, const BlockValues& values, const Sample* inL, const Sample* inR, Sample* outL,
                  Sample* outR, int frames);

}  // namespace quorval_model
