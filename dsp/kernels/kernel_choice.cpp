// Picks the kernel sets this processor runs, once, outside the audio path.
#include "dsp/kernels/kernel_set.h"

namespace {

struct Runnable {
    // The generic set first, then the vector sets, the widest last.
    const KernelSet* sets[4] = {&genericKernelSet()};
    int count = 1;
};

const Runnable& runnable() {
    static const Runnable found = [] {
        Runnable r;
        auto add = [&r](const KernelSet* set) { r.sets[r.count++] = set; };
        add(&sse2KernelSet());
#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        if (avx2KernelSet() && avx2)
            add(avx2KernelSet());
        const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512dq");
        // 512-bit operations only where they keep the clock: AMD's processors
        // run them at full speed, Intel's lower the core's clock for them.
        if (avx512FullWidthKernelSet() && avx512 && __builtin_cpu_is("amd"))
            add(avx512FullWidthKernelSet());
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
