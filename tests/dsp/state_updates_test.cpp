#include <vector>

#include <gtest/gtest.h>

#include "engine_setup.h"

namespace {

constexpr double kMeterFrequency = 2.3333333333333335;

// Runs a loud block so that every piece of state has moved away from rest.
void runLoudBlock(OptoCompressor& engine, int frames = 4410)
{
    const std::vector<double> in = sine(0.9, 1000.0, frames);
    std::vector<double> out(static_cast<std::size_t>(frames));
    engine.processBlock(in.data(), in.data(), out.data(), out.data(), frames);
}

std::vector<const CBiquad*> allSections(const OptoCompressor& e)
{
    return {&e.getMeterSmoother(),    &e.getFastEnvelope(),         &e.getSlowEnvelope(),
            &e.getOptoFilter(),       &e.getSideChainHighPassL(),   &e.getSideChainHighPassR()};
}

}  // namespace

TEST(EngineCreation, SectionsStartWithTheirCreationSettingsAt44100)
{
    const OptoCompressor engine;
    struct Expected {
        const CBiquad* section;
        std::uint32_t type;
        double frequency, q;
    };
    const Expected expected[] = {
        {&engine.getMeterSmoother(), CBiquad::kTypeLowPass, 2.0, 0.583},
        {&engine.getFastEnvelope(), CBiquad::kTypeLowPass, 5.0, 0.5},
        {&engine.getSlowEnvelope(), CBiquad::kTypeLowPass, 20.0, 0.5},
        {&engine.getOptoFilter(), CBiquad::kTypeLowPass, 1.0, 0.1},
        {&engine.getSideChainHighPassL(), CBiquad::kTypeHighPass, 40.0, 0.3},
        {&engine.getSideChainHighPassR(), CBiquad::kTypeHighPass, 40.0, 0.3},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.section->sampleRate, 44100.0);
        EXPECT_EQ(e.section->type, e.type);
        EXPECT_EQ(e.section->frequency, e.frequency);
        EXPECT_EQ(e.section->q, e.q);
        EXPECT_TRUE(historyIsEmpty(*e.section));
    }
}

TEST(EngineCreation, StartsAtRestWithDefaultEngineValues)
{
    const OptoCompressor engine;
    EXPECT_EQ(engine.getMeterGain(), 1.0);
    EXPECT_EQ(engine.getGainBias(), 1e-17);
    EXPECT_EQ(engine.getEnvelope(), 0.0001);
    EXPECT_EQ(engine.getProcessMode(), OptoCompressor::kModeOff);
    EXPECT_EQ(engine.getRatioStep(), 0);
    EXPECT_EQ(engine.getTimeConstant(), 0.005);
    EXPECT_EQ(engine.getDrive(), 0.125);
    EXPECT_EQ(engine.getOutputGain(), 1.0);
    EXPECT_EQ(engine.getSmoothedDrive(), 0.125);
    EXPECT_EQ(engine.getSmoothedOutputGain(), 1.0);
}

TEST(Resume, SampleRateReachesTheSectionsOnlyWithinLimits)
{
    struct Case {
        double hostRate, sectionRate, meterFrequency;
    };
    const Case cases[] = {
        {48000.0, 48000.0, kMeterFrequency},   {20000.0, 20000.0, kMeterFrequency},
        {200000.0, 200000.0, kMeterFrequency}, {19999.0, 44100.0, kMeterFrequency},
        {200001.0, 44100.0, kMeterFrequency},  {8000.0, 44100.0, kMeterFrequency},
        {4.0, 44100.0, 0.499 * 4.0},  // the meter smoother is still held below Nyquist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostRate);
        OptoCompressor engine;
        engine.resume(c.hostRate);
        EXPECT_EQ(engine.getMeterSmoother().sampleRate, c.hostRate);
        EXPECT_EQ(engine.getMeterSmoother().frequency, c.meterFrequency);
        for (const CBiquad* section : allSections(engine)) {
            if (section != &engine.getMeterSmoother()) {
                EXPECT_EQ(section->sampleRate, c.sectionRate);
            }
        }
    }
}

TEST(Resume, SetsTheEnvelopeFollowersAndClearsEveryHistory)
{
    OptoCompressor engine;
    start(engine);
    runLoudBlock(engine);
    engine.resume(96000.0);
    EXPECT_EQ(engine.getFastEnvelope().frequency, 5.0);
    EXPECT_EQ(engine.getFastEnvelope().q, 0.5);
    EXPECT_EQ(engine.getSlowEnvelope().frequency, 2.0);
    EXPECT_EQ(engine.getSlowEnvelope().q, 0.5);
    EXPECT_EQ(engine.getMeterSmoother().frequency, kMeterFrequency);
    for (const CBiquad* section : allSections(engine))
        EXPECT_TRUE(historyIsEmpty(*section));
}

TEST(Resume, KeepsEnvelopeMeterAndGainsAndRestartsTheGainBias)
{
    OptoCompressor engine;
    start(engine);
    engine.setDrive(64.0);
    engine.setOutputGain(4.0);
    runLoudBlock(engine, 4411);  // an odd count leaves the gain bias negative
    ASSERT_EQ(engine.getGainBias(), -1e-17);
    const double envelope = engine.getEnvelope();
    const double meter = engine.getMeterGain();
    const double drive = engine.getSmoothedDrive();
    const double output = engine.getSmoothedOutputGain();

    engine.resume(44100.0);
    EXPECT_EQ(engine.getGainBias(), 1e-17);
    EXPECT_EQ(engine.getEnvelope(), envelope);
    EXPECT_EQ(engine.getMeterGain(), meter);
    EXPECT_EQ(engine.getSmoothedDrive(), drive);
    EXPECT_EQ(engine.getSmoothedOutputGain(), output);
}

TEST(Resume, WithoutSuspendTheKeptEnvelopeOnlyChoosesTheFirstStep)
{
    // The cell's history is cleared either way, so the gain restarts from it;
    // the kept loud envelope makes the first step a release (one filter step)
    // where a suspended engine attacks (ten steps).
    EngineSettings hardDriven;
    hardDriven.drive = 128.0;
    OptoCompressor resumedOnly, suspended;
    for (OptoCompressor* e : {&resumedOnly, &suspended}) {
        start(*e, hardDriven);
        runLoudBlock(*e);
    }
    const double keptEnvelope = resumedOnly.getEnvelope();
    resumedOnly.resume(44100.0);
    suspended.suspend();
    suspended.resume(44100.0);
    EXPECT_EQ(resumedOnly.getEnvelope(), keptEnvelope);

    const double g = resumedOnly.detectorStep(30.0, 30.0);
    suspended.detectorStep(30.0, 30.0);
    EXPECT_GT(g, 0.95);
    EXPECT_LT(resumedOnly.getEnvelope(), suspended.getEnvelope());
    EXPECT_LT(suspended.getEnvelope(), keptEnvelope);
}

TEST(Suspend, ResetsTheEngineButKeepsRatesAndDesignValues)
{
    OptoCompressor engine;
    EngineSettings settings;
    settings.sampleRate = 96000.0;
    start(engine, settings);
    engine.setDrive(64.0);
    engine.setOutputGain(4.0);
    runLoudBlock(engine);
    const double optoFrequency = engine.getOptoFilter().frequency;

    engine.suspend();
    EXPECT_EQ(engine.getSmoothedDrive(), 64.0);
    EXPECT_EQ(engine.getSmoothedOutputGain(), 4.0);
    EXPECT_EQ(engine.getMeterGain(), 1.0);
    EXPECT_EQ(engine.getEnvelope(), 0.0001);
    EXPECT_EQ(engine.getOptoFilter().frequency, optoFrequency);
    EXPECT_EQ(engine.getSlowEnvelope().frequency, 2.0);
    for (const CBiquad* section : allSections(engine)) {
        EXPECT_EQ(section->sampleRate, 96000.0);
        EXPECT_TRUE(historyIsEmpty(*section));
    }
}

TEST(Suspend, FirstSampleAfterwardsUsesTheTargetGains)
{
    OptoCompressor engine;
    start(engine);
    runLoudBlock(engine);
    engine.setDrive(100.0);
    engine.setOutputGain(3.0);
    engine.suspend();
    engine.resume(44100.0);
    double sample = 0.5;
    engine.processBlock(&sample, &sample, &sample, &sample, 1);
    EXPECT_EQ(engine.getSmoothedDrive(), 100.0);
    EXPECT_EQ(engine.getSmoothedOutputGain(), 3.0);
}
