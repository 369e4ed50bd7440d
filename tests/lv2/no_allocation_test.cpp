// run() may not allocate: this test binary counts every allocation while
// blocks run and controls change.
#include "control_ports.h"
#include "lv2_compressor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace quorval::lv2;

void queueDraw(void*) {}

TEST(Lv2NoAllocation, RunAllocatesNothing) {
    const InlineDisplayQueueDraw feature{nullptr, queueDraw};
    Lv2Compressor plugin(48000.0, &feature);
    std::vector<float> inL(4096, 0.7f), inR(4096, -0.4f), outL(4096), outR(4096);
    float controls[kNumControls] = {2.0f, 3.0f, 5.0f, 5.0f, 0.0f};
    float reduction = 0.0f, meter = 0.0f;
    plugin.connectPort(kInputLeft, inL.data());
    plugin.connectPort(kInputRight, inR.data());
    plugin.connectPort(kOutputLeft, outL.data());
    plugin.connectPort(kOutputRight, outR.data());
    for (int i = 0; i < kNumControls; ++i) {
        plugin.connectPort(kProcessPort + static_cast<std::uint32_t>(i), &controls[i]);
    }
    plugin.connectPort(kGainReductionPort, &reduction);
    plugin.connectPort(kMeterPort, &meter);
    plugin.activate();

    const long before = allocations.load();
    for (const float process : {0.0f, 1.0f, 2.0f}) {
        controls[0] = process;
        for (int block = 0; block < 8; ++block) {
            controls[2] = static_cast<float>(block);  // automation between blocks
            plugin.run(512);
        }
        plugin.run(0);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
