// The four-lane kernels for processors with AVX2 and FMA. This file alone is
// built with -mavx2 -mfma; nothing here runs unless the processor reports both.
#include "dsp/kernels/kernel_set.h"

#if defined(__AVX2__) && defined(__FMA__)
#include "dsp/kernels/block_kernels_wide.h"
#include "dsp/kernels/pipelined_schedule.h"

const KernelSet* avx2KernelSet() {
    static constexpr KernelSet set = {"AVX2", quorval_schedule::processPipelined<float>,
                                      quorval_schedule::processPipelined<double>};
    return &set;
}
#else
const KernelSet* avx2KernelSet() { return nullptr; }
#endif
