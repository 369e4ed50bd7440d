// The AVX2 set's passes, built as the set is.
#include "tests/dsp/kernel_passes.h"

#if defined(__AVX2__) && defined(__FMA__)
// The view takes only some of the set's passes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "dsp/kernels/block_kernels_wide.h"
#pragma GCC diagnostic pop
#include "tests/dsp/kernel_passes_wide.h"

const SetPasses* avx2Passes() {
    static constexpr SetPasses passes = {"AVX2", envelopeOnly, envelopeWithNoise, wideGainOutputAndMeter};
    return &passes;
}
#else
const SetPasses* avx2Passes() { return nullptr; }
#endif
