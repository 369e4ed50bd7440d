#pragma once

#include <cstdint>

#include "dsp/model/cbiquad.h"

// Everything the engine carries from one sample to the next: the six filter
// sections, the noise generators, the smoothed gains and their bias, the
// envelope and the meter. Plain data, handed to the kernel set that processes
// a block; nothing here is shared between threads.
struct EngineState {
    // The state of a new engine: the sections at 44100 Hz with their creation
    // settings, the noise seeded (never reseeded), meter 1.0, gain bias
    // +1e-17, envelope 0.0001 and the gains at drive 0.125 and output 1.0.
    EngineState();

    // Declared in creation order.
    CBiquad meterSmoother;
    CBiquad fastEnvelope;
    CBiquad slowEnvelope;
    CBiquad optoFilter;
    CBiquad sideChainHighPassL;
    CBiquad sideChainHighPassR;

    std::uint32_t noise[3];

    double smoothedDrive;
    double smoothedOutputGain;
    double gainBias;  // added to each gain glide step, its sign flipping at every sample
    double envelope;
    double meterGain;  // the meter smoother's last output
};

// The engine values one compressing block runs with, read once at its start.
struct BlockValues {
    int ratioStep;  // 0..6
    bool valve;     // Process Valve (else Clear)
    double timeConstant;
    double drive;       // target of the smoothed drive
    double outputGain;  // target of the smoothed output gain
    double valveCeiling, valveDrive;
};
