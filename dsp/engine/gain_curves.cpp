// The seven static transfer curves of the optical cell, one per Ratio step.
// Steps 0 and 1 are gain functions; steps 2 to 6 are output-level curves
// (rational soft limiter, arctangent, tanh, each with a small linear part that
// sets the slope far above the knee) divided by the level. The formulas are
// in block_passes.h, shared with the block passes.
#include "block_passes.h"
#include "opto_compressor.h"

double OptoCompressor::gainCurve(int step, double x)
{
    return quorval_lanes::gainCurveOf(step, quorval_lanes::Scalar{x}).v;
}
