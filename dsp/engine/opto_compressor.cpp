// Construction, engine values, the suspend/resume state changes, and the
// model's gain curves and Valve one value at a time.
#include "dsp/engine/opto_compressor.h"

#include "dsp/model/constants.h"
#include "dsp/model/gain_curves.h"
#include "dsp/model/valve.h"

using namespace quorval_model;

// The audio thread reads these while other threads write them; an atomic built on a lock could
// make it wait for a setter.
static_assert(std::atomic<int>::is_always_lock_free, "engine values must be lock-free");
static_assert(std::atomic<double>::is_always_lock_free, "engine values and the meter gain must be lock-free");

namespace {

// Sections other than the meter smoother only run at sensible rates.
double sectionRate(double hostRate) {
    // Both limits are inclusive, and a NaN rate fails the comparisons and so gets the fallback
    // too.
    if (hostRate >= kLowestSectionRate && hostRate <= kHighestSectionRate)
        return hostRate;
    return kFallbackRate;
}

int forcedRatioStep(int step) {
    if (step < OptoCompressor::kLowestRatioStep)
        return OptoCompressor::kLowestRatioStep;
    if (step > OptoCompressor::kHighestRatioStep)
        return OptoCompressor::kHighestRatioStep;
    return step;
}

void redesignAndClear(CBiquad& section) {
    section.design();
    section.clear();
}

}  // namespace

OptoCompressor::OptoCompressor() : OptoCompressor(widestKernelSet()) {}

OptoCompressor::OptoCompressor(const KernelSet& kernels_)
    : processMode(kModeOff), ratioStep(0), timeConstant(kCreationTimeConstant), drive(kCreationDrive),
      outputGain(kCreationOutputGain), meterGain(kNoReduction), kernels(&kernels_) {
    if (!ScratchPool::shared().enrol())
        ownScratch = std::make_unique<ScratchPair>();
}

OptoCompressor::~OptoCompressor() {
    if (!ownScratch)
        ScratchPool::shared().leave();
}

void OptoCompressor::setProcessMode(int mode) { processMode.store(mode, std::memory_order_relaxed); }
int OptoCompressor::getProcessMode() const { return processMode.load(std::memory_order_relaxed); }
// Stored unchecked: getRatioStep() can return an out-of-range step until a compressing block
// clamps it.
void OptoCompressor::setRatioStep(int step) { ratioStep.store(step, std::memory_order_relaxed); }
int OptoCompressor::getRatioStep() const { return ratioStep.load(std::memory_order_relaxed); }
void OptoCompressor::setTimeConstant(double t) { timeConstant.store(t, std::memory_order_relaxed); }
double OptoCompressor::getTimeConstant() const { return timeConstant.load(std::memory_order_relaxed); }
void OptoCompressor::setDrive(double d) { drive.store(d, std::memory_order_relaxed); }
double OptoCompressor::getDrive() const { return drive.load(std::memory_order_relaxed); }
void OptoCompressor::setOutputGain(double g) { outputGain.store(g, std::memory_order_relaxed); }
double OptoCompressor::getOutputGain() const { return outputGain.load(std::memory_order_relaxed); }
double OptoCompressor::getMeterGain() const { return meterGain.load(std::memory_order_relaxed); }

void OptoCompressor::suspend() {
    EngineState& s = state;
    s.smoothedDrive = drive.load(std::memory_order_relaxed);
    s.smoothedOutputGain = outputGain.load(std::memory_order_relaxed);

    // The meter smoother is cleared before its design, the others after.
    s.meterSmoother.clear();
    s.meterSmoother.design();
    meterRedesigned();
    redesignAndClear(s.sideChainHighPassL);
    redesignAndClear(s.sideChainHighPassR);
    redesignAndClear(s.optoFilter);
    redesignAndClear(s.fastEnvelope);
    redesignAndClear(s.slowEnvelope);

    s.meterGain = kNoReduction;
    meterGain.store(kNoReduction, std::memory_order_relaxed);
    s.envelope = kRestEnvelope;
}

// The steps the meter had yet to take go with its old history. Its
// responses for the new design are made here, off the audio thread, rather
// than by the first block that reports the meter.
void OptoCompressor::meterRedesigned() {
    workspace.pendingMeterFrames = 0;
    const CBiquad& m = state.meterSmoother;
    workspace.meterResponse.refresh(m.b0, m.b1, m.b2, m.a1, m.a2);
}

void OptoCompressor::resume(double hostSampleRate) {
    EngineState& s = state;
    // The meter only smooths a display value, so it takes the host's rate as is.
    s.meterSmoother.sampleRate = hostSampleRate;
    s.meterSmoother.frequency = kMeterFrequency;
    redesignAndClear(s.meterSmoother);
    meterRedesigned();

    s.gainBias = kGainBias;

    const double rate = sectionRate(hostSampleRate);

    s.optoFilter.sampleRate = rate;
    redesignAndClear(s.optoFilter);

    for (CBiquad* follower : {&s.fastEnvelope, &s.slowEnvelope}) {
        follower->sampleRate = rate;
        follower->frequency = follower == &s.fastEnvelope ? kFastEnvelopeFrequency : kSlowEnvelopeFrequency;
        follower->q = kEnvelopeQ;
        redesignAndClear(*follower);
    }

    for (CBiquad* highPass : {&s.sideChainHighPassL, &s.sideChainHighPassR}) {
        highPass->sampleRate = rate;
        redesignAndClear(*highPass);
    }
}

int OptoCompressor::clampRatioStep() {
    int step = ratioStep.load(std::memory_order_relaxed);
    const int forced = forcedRatioStep(step);
    // Store the forced value unless the parameter path has written a new one meanwhile.
    if (forced != step)
        ratioStep.compare_exchange_strong(step, forced, std::memory_order_relaxed);
    return forced;
}

double OptoCompressor::gainCurve(int step, double x) {
    const quorval_lanes::Scalar level{x};
    return quorval_lanes::gainCurveOf(step, level, level * level).v;
}

double OptoCompressor::valve(double o, double ceiling, double drive) {
    using quorval_lanes::Scalar;
    return quorval_lanes::valveOf(Scalar{o}, Scalar{ceiling}, Scalar{drive}).v;
}

OptoCompressor::ValveShape OptoCompressor::valveShape(int step) {
    const quorval_model::ValveRow& row = quorval_model::kValveRows[forcedRatioStep(step)];
    return ValveShape{row.base * row.k, (1.0 / row.base) / row.k};
}
