// Neither processing entry may allocate once the effect exists: this test
// binary counts every allocation while blocks run.
#include "plugin/autocomp.h"
#include "tests/plugin/recording_host.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NoAllocation, ProcessingEntriesAllocateNothing) {
    RecordingHost host;
    host.calls.reserve(1 << 16);
    AutoComp effect(RecordingHost::callback);
    AEffect* e = effect.getAeffect();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<float> fl(4096, 0.3f), fr(4096, -0.2f), fol(4096), forr(4096);
    std::vector<double> dl(4096, 0.3), dr(4096, -0.2), dol(4096), dor(4096);
    float* fin[] = {fl.data(), fr.data()};
    float* fout[] = {fol.data(), forr.data()};
    double* din[] = {dl.data(), dr.data()};
    double* dout[] = {dol.data(), dor.data()};

    const long before = allocationCount();
    for (float process : {0.0f, 0.5f, 1.0f}) {
        e->setParameter(e, 0, process);  // parameter changes between blocks, as automation does
        for (int block = 0; block < 8; ++block) {
            e->processReplacing(e, fin, fout, 512);
            e->processDoubleReplacing(e, din, dout, 512);
            e->process(e, fin, fout, 4096);  // the old accumulating call
        }
    }
    EXPECT_EQ(allocationCount() - before, 0);
}

}  // namespace
