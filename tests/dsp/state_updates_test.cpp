#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/engine_probe.h"
#include "tests/dsp/engine_setup.h"

namespace {

// The double nearest to 7/3. It is compared with EXPECT_EQ, so every digit is needed.
constexpr double kMeterFrequency = 2.3333333333333335;

// Runs a loud block so that every piece of state has moved away from rest.
void runLoudBlock(OptoCompressor& engine, int frames = 4410) {
    const std::vector<double> in = sine(0.9, 1000.0, frames);
    std::vector<double> out(static_cast<std::size_t>(frames));
    // Both channels share one input and one output buffer. The output is thrown away, as callers
    // look only at the state left behind.
    engine.processBlock(in.data(), in.data(), out.data(), out.data(), frames);
}

// The pointers lead into the engine's own state and must not outlive it. A section missing from
// this list escapes the history and sample rate checks that loop over it.
std::vector<const CBiquad*> allSections(const OptoCompressor& e) {
    return {&stateOf(e).meterSmoother, &stateOf(e).fastEnvelope,       &stateOf(e).slowEnvelope,
            &stateOf(e).optoFilter,    &stateOf(e).sideChainHighPassL, &stateOf(e).sideChainHighPassR};
}

}  // namespace

TEST(EngineCreation, SectionsStartWithTheirCreationSettingsAt44100) {
    const OptoCompressor engine;
    struct Expected {
        const CBiquad* section;
        std::uint32_t type;
        double frequency, q;
    };
    // Two of these settings differ after a resume: the slow envelope then has 2.0 instead of 20.0,
    // and the meter smoother kMeterFrequency instead of 2.0.
    const Expected expected[] = {
        {&stateOf(engine).meterSmoother, CBiquad::kTypeLowPass, 2.0, 0.583},
        {&stateOf(engine).fastEnvelope, CBiquad::kTypeLowPass, 5.0, 0.5},
        {&stateOf(engine).slowEnvelope, CBiquad::kTypeLowPass, 20.0, 0.5},
        {&stateOf(engine).optoFilter, CBiquad::kTypeLowPass, 1.0, 0.1},
        {&stateOf(engine).sideChainHighPassL, CBiquad::kTypeHighPass, 40.0, 0.3},
        {&stateOf(engine).sideChainHighPassR, CBiquad::kTypeHighPass, 40.0, 0.3},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.section->sampleRate, 44100.0);
        EXPECT_EQ(e.section->type, e.type);
        EXPECT_EQ(e.section->frequency, e.frequency);
        EXPECT_EQ(e.section->q, e.q);
        EXPECT_TRUE(historyIsEmpty(*e.section));
    }
}

TEST(EngineCreation, StartsAtRestWithDefaultEngineValues) {
    const OptoCompressor engine;
    EXPECT_EQ(engine.getMeterGain(), 1.0);
    EXPECT_EQ(stateOf(engine).gainBias, 1e-17);
    EXPECT_EQ(stateOf(engine).envelope, 0.0001);
    EXPECT_EQ(engine.getProcessMode(), OptoCompressor::kModeOff);
    EXPECT_EQ(engine.getRatioStep(), 0);
    EXPECT_EQ(engine.getTimeConstant(), 0.005);
    EXPECT_EQ(engine.getDrive(), 0.125);
    EXPECT_EQ(engine.getOutputGain(), 1.0);
    // The smoothed gains start equal to their targets, so an engine with default settings has no
    // ramp to run through.
    EXPECT_EQ(stateOf(engine).smoothedDrive, 0.125);
    EXPECT_EQ(stateOf(engine).smoothedOutputGain, 1.0);
}

TEST(Resume, SampleRateReachesTheSectionsOnlyWithinLimits) {
    struct Case {
        double hostRate, sectionRate, meterFrequency;
    };
    // Both limits belong to the accepted range: 20000 and 200000 reach the sections, 19999 and
    // 200001 do not. At a rate of 4, 0.499 * 4 = 1.996 is below 7/3 and caps the meter frequency;
    // at 8000 the same bound is 3992 and has no effect.
    const Case cases[] = {
        {48000.0, 48000.0, kMeterFrequency},   {20000.0, 20000.0, kMeterFrequency},
        {200000.0, 200000.0, kMeterFrequency}, {19999.0, 44100.0, kMeterFrequency},
        {200001.0, 44100.0, kMeterFrequency},  {8000.0, 44100.0, kMeterFrequency},
        {4.0, 44100.0, 0.499 * 4.0},  // the meter smoother is still held below Nyquist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostRate);
        // A new engine for each case keeps the rate of one case from carrying over into the next.
        OptoCompressor engine;
        engine.resume(c.hostRate);
        EXPECT_EQ(stateOf(engine).meterSmoother.sampleRate, c.hostRate);
        EXPECT_EQ(stateOf(engine).meterSmoother.frequency, c.meterFrequency);
        for (const CBiquad* section : allSections(engine)) {
            // The meter smoother is left out because it takes the host's rate even outside the
            // limits, as checked above.
            if (section != &stateOf(engine).meterSmoother) {
                EXPECT_EQ(section->sampleRate, c.sectionRate);
            }
        }
    }
}

TEST(Resume, SetsTheEnvelopeFollowersAndClearsEveryHistory) {
    OptoCompressor engine;
    start(engine);
    runLoudBlock(engine);
    engine.resume(96000.0);
    EXPECT_EQ(stateOf(engine).fastEnvelope.frequency, 5.0);
    EXPECT_EQ(stateOf(engine).fastEnvelope.q, 0.5);
    EXPECT_EQ(stateOf(engine).slowEnvelope.frequency, 2.0);
    EXPECT_EQ(stateOf(engine).slowEnvelope.q, 0.5);
    EXPECT_EQ(stateOf(engine).meterSmoother.frequency, kMeterFrequency);
    for (const CBiquad* section : allSections(engine))
        EXPECT_TRUE(historyIsEmpty(*section));
}

TEST(Resume, KeepsEnvelopeMeterAndGainsAndRestartsTheGainBias) {
    OptoCompressor engine;
    start(engine);
    engine.setDrive(64.0);
    engine.setOutputGain(4.0);
    runLoudBlock(engine, 4411);  // an odd count leaves the gain bias negative
    // If the bias were already positive here, the check after resume would pass even if resume
    // left it alone.
    ASSERT_EQ(stateOf(engine).gainBias, -1e-17);
    const double envelope = stateOf(engine).envelope;
    const double meter = engine.getMeterGain();
    const double drive = stateOf(engine).smoothedDrive;
    const double output = stateOf(engine).smoothedOutputGain;

    engine.resume(44100.0);
    EXPECT_EQ(stateOf(engine).gainBias, 1e-17);
    EXPECT_EQ(stateOf(engine).envelope, envelope);
    EXPECT_EQ(engine.getMeterGain(), meter);
    EXPECT_EQ(stateOf(engine).smoothedDrive, drive);
    EXPECT_EQ(stateOf(engine).smoothedOutputGain, output);
}

TEST(Resume, WithoutSuspendTheKeptEnvelopeOnlyChoosesTheFirstStep) {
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
    const double keptEnvelope = stateOf(resumedOnly).envelope;
    resumedOnly.resume(44100.0);
    suspended.suspend();
    suspended.resume(44100.0);
    EXPECT_EQ(stateOf(resumedOnly).envelope, keptEnvelope);

    const double g = detectorStep(resumedOnly, 30.0, 30.0);
    detectorStep(suspended, 30.0, 30.0);
    // A gain this near to 1 shows that the kept envelope does not hold the gain down.
    EXPECT_GT(g, 0.95);
    // One step from a cleared filter stays below ten steps, and ten steps still stay below the old
    // loud level, so the order is resumed, suspended, kept.
    EXPECT_LT(stateOf(resumedOnly).envelope, stateOf(suspended).envelope);
    EXPECT_LT(stateOf(suspended).envelope, keptEnvelope);
}

TEST(Suspend, ResetsTheEngineButKeepsRatesAndDesignValues) {
    OptoCompressor engine;
    EngineSettings settings;
    settings.sampleRate = 96000.0;
    start(engine, settings);
    engine.setDrive(64.0);
    engine.setOutputGain(4.0);
    runLoudBlock(engine);
    // Read after the block instead of written as a constant: suspend has to leave the frequency
    // wherever processing last put it.
    const double optoFrequency = stateOf(engine).optoFilter.frequency;

    engine.suspend();
    EXPECT_EQ(stateOf(engine).smoothedDrive, 64.0);
    EXPECT_EQ(stateOf(engine).smoothedOutputGain, 4.0);
    EXPECT_EQ(engine.getMeterGain(), 1.0);
    EXPECT_EQ(stateOf(engine).envelope, 0.0001);
    EXPECT_EQ(stateOf(engine).optoFilter.frequency, optoFrequency);
    // This is the value after resume, not the 20.0 of creation, so suspend does not go back to the
    // creation settings.
    EXPECT_EQ(stateOf(engine).slowEnvelope.frequency, 2.0);
    for (const CBiquad* section : allSections(engine)) {
        EXPECT_EQ(section->sampleRate, 96000.0);
        EXPECT_TRUE(historyIsEmpty(*section));
    }
}

TEST(Suspend, FirstSampleAfterwardsUsesTheTargetGains) {
    OptoCompressor engine;
    start(engine);
    runLoudBlock(engine);
    // The targets change after the last block, so no sample has yet moved the smoothed gains
    // towards them and suspend has to do it.
    engine.setDrive(100.0);
    engine.setOutputGain(3.0);
    engine.suspend();
    engine.resume(44100.0);
    double sample = 0.5;
    engine.processBlock(&sample, &sample, &sample, &sample, 1);
    EXPECT_EQ(stateOf(engine).smoothedDrive, 100.0);
    EXPECT_EQ(stateOf(engine).smoothedOutputGain, 3.0);
}
