#include <gtest/gtest.h>

#include "tests/dsp/engine_probe.h"
#include "dsp/engine/opto_compressor.h"

TEST(Noise, FirstValuesFromTheSeeds) {
    OptoCompressor engine;
    EXPECT_EQ(nextNoise(engine), 2166752657u);
    EXPECT_EQ(nextNoise(engine), 433761069u);
}

TEST(Noise, SuspendAndResumeNeverReseed) {
    OptoCompressor engine;
    nextNoise(engine);
    engine.suspend();
    engine.resume(48000.0);
    EXPECT_EQ(nextNoise(engine), 433761069u);
}
