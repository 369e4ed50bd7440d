// Picks the kernel sets this processor runs, once, outside the audio path.
#include <atomic>

#include "block_kernels.h"
#include "kernel_set.h"

namespace {

std::atomic<const BlockKernels*> preferred{nullptr};

struct Runnable {
    const KernelSet* sets[3] = {};
    const BlockKernels* passes[3] = {};
    int count = 0;
};

const Runnable& runnable()
{
    static const Runnable found = [] {
        Runnable r;
        auto add = [&r](const KernelSet* set, const BlockKernels* passes) {
            r.sets[r.count] = set;
            r.passes[r.count++] = passes;
        };
        add(&sse2KernelSet(), &baselineKernels());
#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        if (avx2KernelSet() && avx2)
            add(avx2KernelSet(), avx2Kernels());
        if (avx512KernelSet() && avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
            add(avx512KernelSet(), avx512Kernels());
#endif
        return r;
    }();
    return found;
}

int clampedIndex(int index)
{
    const int count = runnable().count;
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}

}  // namespace

int runnableKernelSetCount() { return runnable().count; }
const KernelSet& runnableKernelSet(int index) { return *runnable().sets[clampedIndex(index)]; }
const KernelSet& widestKernelSet() { return runnableKernelSet(runnableKernelSetCount() - 1); }

int runnableKernelCount() { return runnable().count; }
const BlockKernels& runnableKernels(int index) { return *runnable().passes[clampedIndex(index)]; }

const BlockKernels& bestKernels()
{
    if (const BlockKernels* chosen = preferred.load(std::memory_order_relaxed))
        return *chosen;
    return runnableKernels(runnableKernelCount() - 1);
}

void preferKernels(const BlockKernels* kernels) { preferred.store(kernels, std::memory_order_relaxed); }

const KernelSet& preferredKernelSet()
{
    const BlockKernels& chosen = bestKernels();
    for (int i = 0; i < runnable().count; ++i)
        if (runnable().passes[i] == &chosen)
            return *runnable().sets[i];
    return widestKernelSet();
}
