#pragma once

// The view of a pipelined set's passes; included by a file built with the
// set's options, after the set's passes (block_kernels_wide.h).
#include "tests/dsp/kernel_passes.h"

namespace {

// The envelope alone: the pass with the noise, asked for none.
void envelopeOnly(BlockScratch& s, int frames, EnvelopeState& cell) {
    std::uint32_t unused[3] = {};
    envelopeWithNoise(s, frames, cell, nullptr, 0, unused);
}

void wideGainOutputAndMeter(BlockScratch& s, int frames, int ratioStep, bool valve, double ceiling, double drive,
                            SmootherState& meter, bool meterToo) {
    quorval_lanes::gainOutputAndMeterPass<PassLanes>(s, frames, ratioStep, valve, ceiling, drive, meter, meterToo);
}

}  // namespace
