// The four-lane kernels for processors with AVX2 and FMA. This file alone is
// built with -mavx2 -mfma; nothing here runs unless the processor reports both.
#include "dsp/kernels/block_kernels.h"
#include "dsp/kernels/kernel_set.h"

#if defined(__AVX2__) && defined(__FMA__)
#define QUORVAL_WIDE_KERNELS_NAME "AVX2"
#include "dsp/kernels/block_kernels_wide.h"

const BlockKernels* avx2Kernels() { return &kWideKernels; }
const KernelSet* avx2KernelSet() { return &kWideSet; }
#else
const BlockKernels* avx2Kernels() { return nullptr; }
const KernelSet* avx2KernelSet() { return nullptr; }
#endif
