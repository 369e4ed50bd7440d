// Three xorshift-style generators combined; they add a +-1e-10 noise to the
// pre-gained input so that the detector never sees exact silence.
#include "opto_compressor.h"

std::uint32_t OptoCompressor::nextNoise()
{
    noiseState1 = ((((noiseState1 >> 9) ^ noiseState1) >> 6) & 0x1FFFu) ^ (noiseState1 << 13);
    noiseState2 = ((((noiseState2 >> 2) ^ noiseState2) >> 7) & 0xFFFFFu) ^ (noiseState2 << 20);
    noiseState3 = ((((noiseState3 >> 6) ^ noiseState3) >> 8) & 0x1FFFFu) ^ (noiseState3 << 17);
    return noiseState1 ^ noiseState2 ^ noiseState3;
}

// A value in [-1e-10, 1e-10).
double OptoCompressor::noiseSample()
{
    const double n = static_cast<double>(nextNoise());
    return (n * 2.3283064365e-10 * 2.0 - 1.0) * 1e-10;
}
