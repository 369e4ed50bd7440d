// The four-lane kernels again, for processors with AVX-512VL: still 256-bit
// operations (no 512-bit ones, which would slow the clock on some processors
// and not the divider), but with 32 vector registers. Built with AVX-512F/VL
// on top of the AVX2 options; nothing here runs unless the processor reports
// all of them.
#include "dsp/kernels/block_kernels.h"
#include "dsp/kernels/kernel_set.h"

#if defined(__AVX2__) && defined(__FMA__) && defined(__AVX512F__) && defined(__AVX512VL__)
#define QUORVAL_WIDE_KERNELS_NAME "AVX-512VL"
#include "dsp/kernels/block_kernels_wide.h"

const BlockKernels* avx512Kernels() { return &kWideKernels; }
const KernelSet* avx512KernelSet() { return &kWideSet; }
#else
const BlockKernels* avx512Kernels() { return nullptr; }
const KernelSet* avx512KernelSet() { return nullptr; }
#endif
