// Construction, engine values and the suspend/resume state changes.
#include "opto_compressor.h"

#include "block_kernels.h"

static_assert(std::atomic<int>::is_always_lock_free, "engine values must be lock-free");
static_assert(std::atomic<double>::is_always_lock_free, "engine values and the meter gain must be lock-free");

namespace {

constexpr double kCreationRate = 44100.0;
constexpr double kFallbackRate = 44100.0;
constexpr double kLowestSectionRate = 20000.0;
constexpr double kHighestSectionRate = 200000.0;

constexpr double kMeterFrequency = 1000.0 * 0.7 / 300.0;  // 2.3333333333333335 Hz
constexpr double kFastEnvelopeFrequency = 5.0;
constexpr double kSlowEnvelopeFrequency = 2.0;
constexpr double kEnvelopeQ = 0.5;

constexpr double kGainBias = 1e-17;
constexpr double kRestEnvelope = 0.0001;

// Sections other than the meter smoother only run at sensible rates.
double sectionRate(double hostRate)
{
    if (hostRate >= kLowestSectionRate && hostRate <= kHighestSectionRate)
        return hostRate;
    return kFallbackRate;
}

void redesignAndClear(CBiquad& section)
{
    section.design();
    section.clear();
}

}  // namespace

OptoCompressor::OptoCompressor()
    : meterSmoother(kCreationRate, CBiquad::kTypeLowPass, 2.0, 0.583),
      fastEnvelope(kCreationRate, CBiquad::kTypeLowPass, 5.0, 0.5),
      slowEnvelope(kCreationRate, CBiquad::kTypeLowPass, 20.0, 0.5),
      optoFilter(kCreationRate, CBiquad::kTypeLowPass, 1.0, 0.1),
      sideChainHighPassL(kCreationRate, CBiquad::kTypeHighPass, 40.0, 0.3),
      sideChainHighPassR(kCreationRate, CBiquad::kTypeHighPass, 40.0, 0.3),
      noiseState1(592), noiseState2(153768), noiseState3(1526),
      processMode(kModeOff), ratioStep(0), timeConstant(0.005), drive(0.125), outputGain(1.0),
      meterGain(1.0),
      smoothedDrive(0.125), smoothedOutputGain(1.0), gainBias(kGainBias), envelope(kRestEnvelope),
      kernels(&bestKernels())
{
}

void OptoCompressor::setProcessMode(int mode) { processMode.store(mode, std::memory_order_relaxed); }
int OptoCompressor::getProcessMode() const { return processMode.load(std::memory_order_relaxed); }
void OptoCompressor::setRatioStep(int step) { ratioStep.store(step, std::memory_order_relaxed); }
int OptoCompressor::getRatioStep() const { return ratioStep.load(std::memory_order_relaxed); }
void OptoCompressor::setTimeConstant(double t) { timeConstant.store(t, std::memory_order_relaxed); }
double OptoCompressor::getTimeConstant() const { return timeConstant.load(std::memory_order_relaxed); }
void OptoCompressor::setDrive(double d) { drive.store(d, std::memory_order_relaxed); }
double OptoCompressor::getDrive() const { return drive.load(std::memory_order_relaxed); }
void OptoCompressor::setOutputGain(double g) { outputGain.store(g, std::memory_order_relaxed); }
double OptoCompressor::getOutputGain() const { return outputGain.load(std::memory_order_relaxed); }
double OptoCompressor::getMeterGain() const { return meterGain.load(std::memory_order_relaxed); }

void OptoCompressor::suspend()
{
    smoothedDrive = drive.load(std::memory_order_relaxed);
    smoothedOutputGain = outputGain.load(std::memory_order_relaxed);

    // The meter smoother is cleared before its design, the others after.
    meterSmoother.clear();
    meterSmoother.design();
    redesignAndClear(sideChainHighPassL);
    redesignAndClear(sideChainHighPassR);
    redesignAndClear(optoFilter);
    redesignAndClear(fastEnvelope);
    redesignAndClear(slowEnvelope);

    meterGain.store(1.0, std::memory_order_relaxed);
    envelope = kRestEnvelope;
}

void OptoCompressor::resume(double hostSampleRate)
{
    // The meter only smooths a display value, so it takes the host's rate as is.
    meterSmoother.sampleRate = hostSampleRate;
    meterSmoother.frequency = kMeterFrequency;
    redesignAndClear(meterSmoother);

    gainBias = kGainBias;

    const double rate = sectionRate(hostSampleRate);

    optoFilter.sampleRate = rate;
    redesignAndClear(optoFilter);

    fastEnvelope.sampleRate = rate;
    fastEnvelope.frequency = kFastEnvelopeFrequency;
    fastEnvelope.q = kEnvelopeQ;
    redesignAndClear(fastEnvelope);

    slowEnvelope.sampleRate = rate;
    slowEnvelope.frequency = kSlowEnvelopeFrequency;
    slowEnvelope.q = kEnvelopeQ;
    redesignAndClear(slowEnvelope);

    sideChainHighPassL.sampleRate = rate;
    redesignAndClear(sideChainHighPassL);
    sideChainHighPassR.sampleRate = rate;
    redesignAndClear(sideChainHighPassR);
}
