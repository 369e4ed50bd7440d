// run() may not allocate: this test binary counts every allocation while
// blocks run and controls change.
#include "tests/lv2/test_environment.h"
#include "tests/lv2/connected_instance.h"
#include "lv2/control_ports.h"
#include "lv2/lv2_compressor.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quorval::lv2;

void queueDraw(void*) {}

TEST(Lv2NoAllocation, RunAllocatesNothing) {
    const InlineDisplayQueueDraw feature{nullptr, queueDraw};
    ConnectedInstance host(&feature);
    Lv2Compressor& plugin = host.plugin;
    float* controls = host.controls;

    const long before = allocationCount();
    for (const float process : {0.0f, 1.0f, 2.0f}) {
        controls[0] = process;
        for (int block = 0; block < 8; ++block) {
            controls[2] = static_cast<float>(block);  // automation between blocks
            plugin.run(512);
        }
        plugin.run(0);
    }
    EXPECT_EQ(allocationCount() - before, 0);
}

}  // namespace
