// Picks the block kernels for this processor once, outside the audio path.
#include <atomic>

#include "block_kernels.h"

namespace {

std::atomic<const BlockKernels*> preferred{nullptr};

struct Runnable {
    const BlockKernels* sets[3] = {};
    int count = 0;
};

const Runnable& runnable()
{
    static const Runnable found = [] {
        Runnable r;
        r.sets[r.count++] = &baselineKernels();
#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        if (const BlockKernels* wide = avx2Kernels(); wide && avx2)
            r.sets[r.count++] = wide;
        if (const BlockKernels* wide = avx512Kernels();
            wide && avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
            r.sets[r.count++] = wide;
#endif
        return r;
    }();
    return found;
}

}  // namespace

int runnableKernelCount() { return runnable().count; }

const BlockKernels& runnableKernels(int index)
{
    const Runnable& r = runnable();
    return *r.sets[index < 0 ? 0 : index >= r.count ? r.count - 1 : index];
}

const BlockKernels& bestKernels()
{
    if (const BlockKernels* chosen = preferred.load(std::memory_order_relaxed))
        return *chosen;
    return runnableKernels(runnableKernelCount() - 1);
}

void preferKernels(const BlockKernels* kernels) { preferred.store(kernels, std::memory_order_relaxed); }
