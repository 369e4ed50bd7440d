#include "dsp/model/engine_state.h"

#include "dsp/model/constants.h"

using namespace quorval_model;

EngineState::EngineState()
    : meterSmoother(kCreationRate, CBiquad::kTypeLowPass, 2.0, 0.583),
      fastEnvelope(kCreationRate, CBiquad::kTypeLowPass, 5.0, 0.5),
      slowEnvelope(kCreationRate, CBiquad::kTypeLowPass, 20.0, 0.5),
      optoFilter(kCreationRate, CBiquad::kTypeLowPass, 1.0, 0.1),
      sideChainHighPassL(kCreationRate, CBiquad::kTypeHighPass, 40.0, 0.3),
      sideChainHighPassR(kCreationRate, CBiquad::kTypeHighPass, 40.0, 0.3), noise{kNoiseSeeds[0], kNoiseSeeds[1],
                                                                                  kNoiseSeeds[2]},
      smoothedDrive(kCreationDrive), smoothedOutputGain(kCreationOutputGain), gainBias(kGainBias),
      envelope(kRestEnvelope), meterGain(1.0) {}
