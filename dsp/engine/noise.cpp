// Three xorshift-style generators combined; they add a +-1e-10 noise to the
// pre-gained input so that the detector never sees exact silence.
#include "opto_compressor.h"

std::uint32_t OptoCompressor::nextNoise()
{
    state.noise[0] = ((((state.noise[0] >> 9) ^ state.noise[0]) >> 6) & 0x1FFFu) ^ (state.noise[0] << 13);
    state.noise[1] = ((((state.noise[1] >> 2) ^ state.noise[1]) >> 7) & 0xFFFFFu) ^ (state.noise[1] << 20);
    state.noise[2] = ((((state.noise[2] >> 6) ^ state.noise[2]) >> 8) & 0x1FFFFu) ^ (state.noise[2] << 17);
    return state.noise[0] ^ state.noise[1] ^ state.noise[2];
}
