// The 512-bit set's passes, built as the set is.
#include "tests/dsp/kernel_passes.h"

#if defined(__AVX2__) && defined(__FMA__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
#define QUORVAL_WIDE_LANES_512
// The view takes only some of the set's passes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "dsp/kernels/block_kernels_wide.h"
#pragma GCC diagnostic pop
#include "tests/dsp/kernel_passes_wide.h"

const SetPasses* avx512FullWidthPasses() {
    static constexpr SetPasses passes = {"AVX-512, 512-bit", envelopeOnly, envelopeWithNoise, wideGainOutputAndMeter};
    return &passes;
}
#else
const SetPasses* avx512FullWidthPasses() { return nullptr; }
#endif
