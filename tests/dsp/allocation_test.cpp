// The audio-side calls must never allocate. This executable replaces the
// global operator new and counts calls while `counting` is set.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>
#if defined(_WIN32)
#include <malloc.h>
#endif

#include <gtest/gtest.h>

#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"

namespace {

// The replaced operators serve the whole program, test framework included, so the flag limits the
// count to one measured stretch. Both variables are atomic because operator new can be called from
// more than one thread.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load())
        ++allocations;
    // malloc(0) may return null, which would look like exhausted memory here, so a request for
    // zero bytes becomes one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting.load())
        ++allocations;
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    const std::size_t a = static_cast<std::size_t>(alignment);
#if defined(_WIN32)
    // The Windows C runtime has no aligned_alloc; its aligned blocks need their own free.
    if (void* p = _aligned_malloc(size == 0 ? 1 : size, a))
#else
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
#endif
        return p;
    throw std::bad_alloc();
}

// Must mirror allocateAligned: a block from _aligned_malloc may not be given to plain free.
void freeAligned(void* p) {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

// Counts the allocations made by `work`.
template <typename Work>
long allocationsDuring(Work&& work) {
    // The count is reset before the flag goes up, so what an earlier measurement counted does not
    // carry over.
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations.load();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// allocate() reports failure by throwing. The exception has to be caught here, because leaving a
// noexcept function with it would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
// The delete forms are replaced together with the new forms so that each block returns to the
// allocator it came from. The size argument of the sized forms is not needed for that.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }

// Guards the next test: if the replaced operators were not in use, its count of zero would prove
// nothing. The direct call to ::operator new matters, since a compiler may leave out the
// allocation of a new-expression.
TEST(Allocation, TheCounterSeesAnAllocation) {
    void* volatile block = nullptr;
    EXPECT_EQ(allocationsDuring([&] { block = ::operator new(32); }), 1);
    ::operator delete(block);
}

TEST(Allocation, AudioSideCallsAllocateNothing) {
    // The engine and the buffers are created outside the measured lambda, because their own
    // allocations are allowed.
    OptoCompressor engine;
    const std::vector<float> inFloat = sine<float>(0.7, 1000.0, 4096);
    const std::vector<double> inDouble = sine(0.7, 1000.0, 4096);
    std::vector<float> outFloatL(4096), outFloatR(4096);
    std::vector<double> outDoubleL(4096), outDoubleR(4096);

    const long count = allocationsDuring([&] {
        for (const int mode : {OptoCompressor::kModeOff, OptoCompressor::kModeClear, OptoCompressor::kModeValve}) {
            engine.setProcessMode(mode);
            engine.setRatioStep(9);  // forced into range on the audio thread
            engine.suspend();
            engine.resume(48000.0);
            engine.processBlock(inFloat.data(), inFloat.data(), outFloatL.data(), outFloatR.data(), 4096);
            engine.processBlock(inDouble.data(), inDouble.data(), outDoubleL.data(), outDoubleR.data(), 4096);
            detectorStep(engine, 0.5, -0.5);
        }
    });
    EXPECT_EQ(count, 0);
}
