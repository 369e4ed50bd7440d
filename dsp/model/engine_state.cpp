#include "dsp/model/engine_state.h"

#include "dsp/model/constants.h"

using namespace quorval_model;

namespace {

CBiquad created(int type, const CreationDesign& design) {
    return CBiquad(kCreationRate, type, design.frequency, design.q);
}

}  // namespace

EngineState::EngineState()
    : meterSmoother(created(CBiquad::kTypeLowPass, kCreationMeterSmoother)),
      fastEnvelope(created(CBiquad::kTypeLowPass, kCreationFastEnvelope)),
      slowEnvelope(created(CBiquad::kTypeLowPass, kCreationSlowEnvelope)),
      optoFilter(created(CBiquad::kTypeLowPass, kCreationOptoFilter)),
      sideChainHighPassL(created(CBiquad::kTypeHighPass, kCreationSideChainHighPass)),
      sideChainHighPassR(created(CBiquad::kTypeHighPass, kCreationSideChainHighPass)), noise{kNoiseSeeds[0],
                                                                                             kNoiseSeeds[1],
                                                                                             kNoiseSeeds[2]},
      smoothedDrive(kCreationDrive), smoothedOutputGain(kCreationOutputGain), gainBias(kGainBias),
      envelope(kRestEnvelope), meterGain(kNoReduction) {}
