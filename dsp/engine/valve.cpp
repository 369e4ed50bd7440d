// The asymmetric "Valve" saturation of the model, one sample at a time.
#include "dsp/model/constants.h"
#include "dsp/engine/opto_compressor.h"
#include "dsp/model/valve.h"

double OptoCompressor::valve(double o, double ceiling, double drive) {
    using quorval_lanes::Scalar;
    return quorval_lanes::valveOf(Scalar{o}, Scalar{ceiling}, Scalar{drive}).v;
}

OptoCompressor::ValveShape OptoCompressor::valveShape(int step) {
    if (step < kLowestRatioStep)
        step = kLowestRatioStep;
    if (step > kHighestRatioStep)
        step = kHighestRatioStep;
    const quorval_model::ValveRow& row = quorval_model::kValveRows[step];
    return ValveShape{row.base * row.k, (1.0 / row.base) / row.k};
}
