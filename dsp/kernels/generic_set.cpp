// The generic kernel set: the model's plain chain, one sample at a time.
#include "dsp/model/chain.h"
#include "dsp/kernels/kernel_set.h"

namespace {

template <typename Sample>
void process(EngineState& st, KernelWorkspace&, const BlockValues& values, const Sample* inL, const Sample* inR,
             Sample* outL, Sample* outR, int frames) {
    quorval_model::processChain(st, values, inL, inR, outL, outR, frames);
}

constexpr KernelSet kGeneric = {"generic", process<float>, process<double>};

}  // namespace

const KernelSet& genericKernelSet() { return kGeneric; }
