#pragma once

#include <cstdint>

#include "dsp/kernels/block_scratch.h"
#include "dsp/model/engine_state.h"
#include "dsp/kernels/meter_response.h"

// What a kernel set keeps between blocks besides the engine's state: the
// noise it made ahead for the next block and the meter's steps left for it,
// held inside the engine so that processing never allocates; and, for the
// block only, the working arrays it was handed.
struct KernelWorkspace {
    // Two chunks' arrays, so that the input pass of the next chunk can run
    // beside the envelope of this one. Shared between engines (ScratchPool):
    // nothing in them outlives the block.
    BlockScratch* scratch = nullptr;
    // Noise made ahead, beside the last envelope of a block, for the first
    // chunk of the next one: `aheadNoiseValues` dither values in aheadNoise,
    // made from the generator states `aheadNoiseFrom`, which leave them at
    // `aheadNoiseTo`. Used only if the states still match and the chunk
    // needs exactly that many values; otherwise made afresh.
    int aheadNoiseValues = 0;
    std::uint32_t aheadNoiseFrom[3] = {};
    std::uint32_t aheadNoiseTo[3] = {};
    alignas(64) double aheadNoise[2 * BlockScratch::kFrames] = {};
    // The gains of a block's last chunk that the meter's history has yet to
    // step through: `pendingMeterFrames` of them in pendingGains. The block
    // reported the meter's last output worked out from them with
    // `meterResponse`; the next block steps the history through them beside
    // its first input pass, where the chain costs next to nothing.
    int pendingMeterFrames = 0;
    alignas(64) double pendingGains[BlockScratch::kFrames] = {};
    MeterResponse meterResponse;
};

// The meter's history (not meterGain, which the block reported) stepped
// through the gains a block left pending, as the next block would step it.
void stepMeterThroughPending(CBiquad& meter, const KernelWorkspace& work);

// One way of computing a compressing block: the plain per-sample chain
// (generic) or a vector set with its own schedule of passes. The vector sets
// give the same bits as each other on every recursion of the detector, and
// the generic set's on the noise and on all but the cell's outputs: they
// sum a cell step's terms in another order and take an attack's ten steps as
// one linear map of the history, which differs from the model's steps by
// roundings. The outputs of sets with
// fused multiply-adds, and so the gains the meter smooths, may differ from
// the others in the last bits. A pipelined
// set reports a block's last meter output worked out from its last gains
// (within about 3e-13 of the stepped value) and steps the meter's history
// through them in the next block.
struct KernelSet {
    const char* name;  // "generic" or the instruction set
    // Processes `frames` > 0 samples of both channels as OptoCompressor::processBlock describes.
    void (*processFloat)(EngineState& state, KernelWorkspace& work, const BlockValues& values, const float* inL,
                         const float* inR, float* outL, float* outR, int frames);
    void (*processDouble)(EngineState& state, KernelWorkspace& work, const BlockValues& values, const double* inL,
                          const double* inR, double* outL, double* outR, int frames);
};

const KernelSet& genericKernelSet();  // the model, one sample at a time
const KernelSet& sse2KernelSet();     // SSE2, every x86-64 processor
const KernelSet* avx2KernelSet();     // AVX2 and FMA; nullptr when not built in
// The same with AVX-512F/VL/DQ and 512-bit passes; nullptr when not built in.
const KernelSet* avx512FullWidthKernelSet();

// The kernel sets this processor runs, the generic one first, the widest last.
int runnableKernelSetCount();
const KernelSet& runnableKernelSet(int index);
const KernelSet& widestKernelSet();
