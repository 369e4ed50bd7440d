// The meter's steps a vector set left for the next block, taken one by one.
// tick() performs the very operations of the sets' meter passes, so the
// history comes out bit for bit as the next block would have left it.
#include "dsp/kernels/kernel_set.h"

void stepMeterThroughPending(CBiquad& meter, const KernelWorkspace& work) {
    for (int i = 0; i < work.pendingMeterFrames; ++i)
        meter.tick(work.pendingGains[i]);
}
