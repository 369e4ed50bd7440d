// The asymmetric "Valve" saturation: arctangent above zero, a tanh that bends
// earlier below zero. The formula is in block_passes.h, shared with the block
// passes.
#include "block_passes.h"
#include "opto_compressor.h"

namespace {

struct ValveRow {
    double base;
    double k;
};

// Per Ratio step: ceiling = base * k, drive = (1 / base) / k.
constexpr ValveRow kValveRows[] = {
    {32.0, 0.7}, {22.6272, 0.7}, {16.0, 0.5}, {11.3136, 0.5}, {8.0, 0.5}, {5.64, 0.5}, {4.0, 0.7},
};

}  // namespace

double OptoCompressor::valve(double o, double ceiling, double drive)
{
    using quorval_lanes::Scalar;
    return quorval_lanes::valveOf(Scalar{o}, Scalar{ceiling}, Scalar{drive}).v;
}

OptoCompressor::ValveShape OptoCompressor::valveShape(int step)
{
    if (step < kLowestRatioStep)
        step = kLowestRatioStep;
    if (step > kHighestRatioStep)
        step = kHighestRatioStep;
    const ValveRow& row = kValveRows[step];
    return ValveShape{row.base * row.k, (1.0 / row.base) / row.k};
}
