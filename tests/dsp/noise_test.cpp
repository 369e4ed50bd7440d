#include <gtest/gtest.h>

#include "opto_compressor.h"

TEST(Noise, FirstValuesFromTheSeeds)
{
    OptoCompressor engine;
    EXPECT_EQ(engine.nextNoise(), 2166752657u);
    EXPECT_EQ(engine.nextNoise(), 433761069u);
}

TEST(Noise, SuspendAndResumeNeverReseed)
{
    OptoCompressor engine;
    engine.nextNoise();
    engine.suspend();
    engine.resume(48000.0);
    EXPECT_EQ(engine.nextNoise(), 433761069u);
}
