// The seven static transfer curves of the model, one level at a time.
#include "dsp/model/gain_curves.h"
#include "dsp/engine/opto_compressor.h"

double OptoCompressor::gainCurve(int step, double x) {
    const quorval_lanes::Scalar level{x};
    return quorval_lanes::gainCurveOf(step, level, level * level).v;
}
