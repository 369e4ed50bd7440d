// run() may not allocate: this test binary counts every allocation while
// blocks run and controls change.
#include "test_environment.h"
#include "connected_instance.h"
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
    ConnectedInstance host(&feature);
    Lv2Compressor& plugin = host.plugin;
    float* controls = host.controls;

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
