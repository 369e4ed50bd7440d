// Picks the kernel sets this processor runs, once, outside the audio path.
#include "dsp/kernels/block_kernels.h"
#include "dsp/kernels/kernel_set.h"

namespace {

struct Runnable {
    // The generic set first, then the vector sets with their passes.
    const KernelSet* sets[5] = {&genericKernelSet()};
    const BlockKernels* passes[4] = {};
    int count = 1;
};

const Runnable& runnable() {
    static const Runnable found = [] {
        Runnable r;
        auto add = [&r](const KernelSet* set, const BlockKernels* passes) {
            r.passes[r.count - 1] = passes;
            r.sets[r.count++] = set;
        };
        add(&sse2KernelSet(), &baselineKernels());
#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        if (avx2KernelSet() && avx2)
            add(avx2KernelSet(), avx2Kernels());
        const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
        if (avx512KernelSet() && avx512)
            add(avx512KernelSet(), avx512Kernels());
        // 512-bit operations only where they keep the clock: AMD's processors
        // run them at full speed, Intel's lower the core's clock for them.
        if (avx512FullWidthKernelSet() && avx512 && __builtin_cpu_supports("avx512dq") && __builtin_cpu_is("amd"))
            add(avx512FullWidthKernelSet(), avx512FullWidthKernels());
#endif
        return r;
    }();
    return found;
}

int clampedIndex(int index, int count) { return index < 0 ? 0 : index >= count ? count - 1 : index; }

}  // namespace

int runnableKernelSetCount() { return runnable().count; }
const KernelSet& runnableKernelSet(int index) { return *runnable().sets[clampedIndex(index, runnable().count)]; }
const KernelSet& widestKernelSet() { return runnableKernelSet(runnableKernelSetCount() - 1); }

int runnableKernelCount() { return runnable().count - 1; }
const BlockKernels& runnableKernels(int index) {
    return *runnable().passes[clampedIndex(index, runnableKernelCount())];
}
