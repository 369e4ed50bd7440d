#include "dsp/model/chain.h"

#include <cmath>

#include "dsp/model/constants.h"
#include "dsp/model/detector.h"
#include "dsp/model/gain_curves.h"
#include "dsp/model/noise.h"
#include "dsp/model/valve.h"

namespace quorval_model {

using quorval_lanes::Scalar;

double detectorStep(EngineState& st, int ratioStep, double timeConstant, double left, double right) {
    const double power = quorval_lanes::powerOf(st.sideChainHighPassL.tick(left), st.sideChainHighPassR.tick(right));

    const double fast = st.fastEnvelope.tick(power);
    const double slow = st.slowEnvelope.tick(power);

    CBiquad& cell = st.optoFilter;
    const Scalar f = quorval_lanes::cellFrequencyOf(Scalar{fast}, Scalar{slow}, Scalar{timeConstant});
    Scalar a1, a2, b0, b1;
    quorval_lanes::retuneLanes(f, Scalar{cell.sampleRate}, Scalar{cell.q}, a1, a2, b0, b1);
    cell.frequency = f.v;
    cell.a1 = a1.v, cell.a2 = a2.v, cell.b0 = b0.v, cell.b1 = b1.v, cell.b2 = b0.v;

    // On attack the cell runs ten filter steps, on release one.
    if (power > st.envelope) {
        cell.tick4(power);
        cell.tick4(power);
        cell.tick(power);
        st.envelope = cell.tick(power);
    } else {
        st.envelope = cell.tick(power);
    }
    if (st.envelope < kEnvelopeFloor)
        st.envelope = kEnvelopeFloor;

    const double g = quorval_lanes::gainCurveOfEnvelope(ratioStep, Scalar{st.envelope}).v;
    st.meterGain = st.meterSmoother.tick(g);
    return g;
}

namespace {

double glide(double gain, double target, double bias) {
    return quorval_lanes::glideOf(Scalar{gain}, Scalar{target}, Scalar{bias}).v;
}

double inputSample(double x) { return quorval_lanes::inputSampleOf(Scalar{x}).v; }

double dither(std::uint32_t (&noise)[3]) { return ditherOf(Scalar{static_cast<double>(nextNoise(noise))}).v; }

// The chain for one frame, in place: the gains glide, the input is pre-gained
// with the noise, the detector gives the gain, then the Valve (if on), the
// division by the pre-gain and the output gain.
void chainFrame(EngineState& st, const BlockValues& v, double& left, double& right) {
    st.gainBias = -st.gainBias;
    st.smoothedOutputGain = glide(st.smoothedOutputGain, v.outputGain, st.gainBias);
    st.smoothedDrive = glide(st.smoothedDrive, v.drive, st.gainBias);
    const double preL = inputSample(left) * st.smoothedDrive + dither(st.noise);
    const double preR = inputSample(right) * st.smoothedDrive + dither(st.noise);

    const double g = detectorStep(st, v.ratioStep, v.timeConstant, preL, preR);
    double oL = g * preL, oR = g * preR;
    if (v.valve) {
        const Scalar ceiling{v.valveCeiling}, drive{v.valveDrive};
        oL = quorval_lanes::valveOf(Scalar{oL}, ceiling, drive).v;
        oR = quorval_lanes::valveOf(Scalar{oR}, ceiling, drive).v;
    }
    const double inverse = 1.0 / st.smoothedDrive;
    left = oL * inverse * st.smoothedOutputGain;
    right = oR * inverse * st.smoothedOutputGain;
}

}  // namespace

template <typename Sample>
void processChain(EngineState& st, const BlockValues& values, const Sample* inL, const Sample* inR, Sample* outL,
                  Sample* outR, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Both inputs are read before an output is written, so in-place buffers work.
        double left = inL[i], right = inR[i];
        chainFrame(st, values, left, right);
        // Left before right: with one output buffer the right result remains.
        outL[i] = static_cast<Sample>(left);
        outR[i] = static_cast<Sample>(right);
    }
}

template void processChain<float>(EngineState&, const BlockValues&, const float*, const float*, float*, float*, int);
template void processChain<double>(EngineState&, const BlockValues&, const double*, const double*, double*, double*,
                                   int);

}  // namespace quorval_model
