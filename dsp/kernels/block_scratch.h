#pragma once

// Per-chunk working arrays of the block passes, held inside the engine so that
// processing never allocates. The vector passes always work on whole groups of
// four, so a short chunk's last group reads values left from an earlier chunk
// (or the start values below); those lanes are computed and thrown away.
struct BlockScratch {
    static constexpr int kFrames = 128;  // samples per chunk, a multiple of four
    // The double entry's chunks are half as long: its samples take twice the
    // bytes, and two chunks' arrays with the samples they read and write then
    // stay within the first-level data cache.
    static constexpr int kDoubleEntryFrames = kFrames / 2;

    // Input pass: pre-gained samples, smoothed gains, detector power, followers.
    alignas(64) double left[kFrames] = {};
    alignas(64) double right[kFrames] = {};
    alignas(64) double drive[kFrames] = {};
    alignas(64) double outputGain[kFrames] = {};
    alignas(64) double power[kFrames] = {};
    alignas(64) double fast[kFrames] = {};
    alignas(64) double slow[kFrames] = {};
    // Cell pass: the optical cell's cutoff and coefficients (b2 equals b0).
    alignas(64) double cellFrequency[kFrames] = {};
    alignas(64) double a1[kFrames] = {};
    alignas(64) double a2[kFrames] = {};
    alignas(64) double b0[kFrames] = {};
    alignas(64) double b1[kFrames] = {};
    // Envelope pass, then the gain and output pass.
    alignas(64) double envelope[kFrames] = {};
    alignas(64) double gain[kFrames] = {};
    alignas(64) double outL[kFrames] = {};
    alignas(64) double outR[kFrames] = {};
    // The input pass's noise, two values per sample (left, right).
    alignas(64) double noise[2 * kFrames] = {};
    // Set by the input pass when both gains stood still for the whole chunk:
    // then drive and outputGain are not filled and these two hold them.
    bool steadyGains = false;
    double steadyDrive = 1.0;
    double steadyOutputGain = 1.0;

    BlockScratch() {
        // Benign values for lanes past the end of a short first chunk.
        for (int i = 0; i < kFrames; ++i) {
            drive[i] = outputGain[i] = fast[i] = slow[i] = envelope[i] = 1.0;
            cellFrequency[i] = 1.0;
        }
    }
};
