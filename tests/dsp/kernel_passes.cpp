// The SSE2 set's passes, and the lookup of every runnable set's view.
#include "tests/dsp/kernel_passes.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "dsp/kernels/block_passes.h"
#include "dsp/kernels/kernel_set.h"

namespace {

void sse2GainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                            SmootherState& meter, bool meterToo) {
    quorval_lanes::gainOutputAndMeterPass<quorval_lanes::Sse2>(s, frames, ratioStep, valve, ceiling, drive, meter,
                                                               meterToo);
}

constexpr SetPasses kSse2 = {"SSE2", quorval_lanes::envelopePass, nullptr, sse2GainOutputAndMeter};

}  // namespace

const SetPasses& baselinePasses() { return kSse2; }

int runnableSetPassesCount() { return runnableKernelSetCount() - 1; }

const SetPasses& runnableSetPasses(int index) {
    const char* name = runnableKernelSet(index + 1).name;
    for (const SetPasses* passes : {&kSse2, avx2Passes(), avx512FullWidthPasses()})
        if (passes && std::strcmp(passes->name, name) == 0)
            return *passes;
    throw std::logic_error(std::string("the tests have no view of the passes of ") + name);
}
