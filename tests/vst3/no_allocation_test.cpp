// process() allocates nothing: not for audio in either format, parameter
// changes within the block, a program change, the bypass crossfade, the
// gain reduction sent out, nor a block without samples.
#include "tests/support/allocation_counter.h"
#include "tests/vst3/host_objects.h"
#include "vst3/class_ids.h"
#include "vst3/factory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vst3;

TEST(Vst3NoAllocation, ProcessAllocatesNothing) {
    quorval::vst3::Factory* factory = quorval::vst3::Factory::acquire();
    for (int32 sampleSize : {kSample32, kSample64}) {
        SCOPED_TRACE(sampleSize);
        void* object = nullptr;
        ASSERT_EQ(factory->createInstance(&quorval::vst3::kProcessorClassId, &kIAudioProcessorIid, &object), kResultOk);
        auto* processor = static_cast<IAudioProcessor*>(object);
        ASSERT_EQ(processor->queryInterface(&kIComponentIid, &object), kResultOk);
        auto* component = static_cast<IComponent*>(object);
        ProcessSetup setup{kRealtime, sampleSize, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
        ASSERT_EQ(component->setActive(1), kResultOk);

        std::vector<float> floats(2 * 512, 0.25f);
        std::vector<double> doubles(2 * 512, 0.25);
        void* channels[2] = {};
        if (sampleSize == kSample32) {
            channels[0] = floats.data();
            channels[1] = floats.data() + 512;
        } else {
            channels[0] = doubles.data();
            channels[1] = doubles.data() + 512;
        }
        AudioBusBuffers bus{2, 0, channels};
        vst3test::ParameterChanges in;
        vst3test::ParameterChanges out;
        ProcessData data{};
        data.symbolicSampleSize = sampleSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &bus;
        data.outputs = &bus;
        data.inputParameterChanges = &in;
        data.outputParameterChanges = &out;

        for (int block = 0; block < 8; ++block) {
            in.clear();
            out.clear();
            in.add(5, 10, 0.1 * block);
            in.add(6, 300, 0.05 * block);
            in.add(21, 100, block / 32.0);
            in.add(20, 200, block % 2);
            data.numSamples = block == 3 ? 0 : 512;
            const long before = allocationCount();
            EXPECT_EQ(processor->process(&data), kResultOk);
            EXPECT_EQ(allocationCount(), before) << "block " << block;
        }
        component->setActive(0);
        component->release();
        processor->release();
    }
    factory->release();
}

}  // namespace
