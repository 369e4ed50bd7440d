// Picks the block kernels for this processor once, outside the audio path.
#include <atomic>

#include "block_kernels.h"

namespace {

std::atomic<bool> baselinePreferred{false};

const BlockKernels& widestKernels()
{
    static const BlockKernels* const chosen = [] {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
        __builtin_cpu_init();
        // Null means the wide set was not built in; FMA is tested as well as AVX2 because those
        // kernels use both.
        if (const BlockKernels* wide = avx2Kernels(); wide && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return wide;
#endif
        return &baselineKernels();
    }();
    return *chosen;
}

}  // namespace

const BlockKernels& bestKernels()
{
    // The preference is read on each call, so a change reaches the next caller, while a reference
    // handed out earlier still names its old set.
    return baselinePreferred.load(std::memory_order_relaxed) ? baselineKernels() : widestKernels();
}

void preferBaselineKernels(bool prefer) { baselinePreferred.store(prefer, std::memory_order_relaxed); }
