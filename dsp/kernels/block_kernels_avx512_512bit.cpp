// The four-lane kernels with their passes without a serial chain (cell
// coefficients, release terms, gain curves, outputs) eight lanes wide, in
// 512-bit operations. Chosen only where those run at full clock: on Intel
// processors 512-bit multiplies lower the core's clock for every plug-in on
// the audio thread, so there the AVX2 set runs instead. Built with
// AVX-512F/VL/DQ on top of the AVX2 options.
#include "dsp/kernels/kernel_set.h"

#if defined(__AVX2__) && defined(__FMA__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
#define QUORVAL_WIDE_LANES_512
#include "dsp/kernels/block_kernels_wide.h"
#include "dsp/kernels/pipelined_schedule.h"

const KernelSet* avx512FullWidthKernelSet() {
    static constexpr KernelSet set = {"AVX-512, 512-bit", quorval_schedule::processPipelined<float>,
                                      quorval_schedule::processPipelined<double>};
    return &set;
}
#else
const KernelSet* avx512FullWidthKernelSet() { return nullptr; }
#endif
