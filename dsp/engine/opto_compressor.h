#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "dsp/kernels/kernel_set.h"
#include "dsp/kernels/scratch_pool.h"
#include "dsp/model/constants.h"
#include "dsp/model/engine_state.h"

// The whole signal engine of one plug-in instance: an opto compressor with an
// optional asymmetric "Valve" saturation. It knows no host API; the plug-in
// hands it buffers, sample rates and engine values.
//
// Per sample the chain is: smoothed pre-gain (drive), a tiny noise, the
// detector and optical gain cell, the gain, optional Valve, division by the
// pre-gain and the smoothed output gain. Everything is computed in double
// precision, also for 32-bit buffers.
//
// Threads:
//  - processBlock(), suspend() and resume() belong to the audio side; the host
//    never runs suspend()/resume() while a block is processed. None of them
//    allocates, locks, does I/O or makes a system call.
//  - The engine-value setters may be called from any thread at any time; the
//    values are relaxed atomics that the block loop reads as it goes.
//  - getMeterGain() may be called from any thread (the editor's idle routine).
//  - A block's working arrays are shared with the other engines of the
//    process (ScratchPool); the engine's own state is what its recursions
//    carry from block to block.
class OptoCompressor {
public:
    // Process modes.
    static constexpr int kModeOff = 0;    // bypass: the input is copied exactly
    static constexpr int kModeClear = 1;  // compression only
    static constexpr int kModeValve = 2;  // compression followed by the Valve saturation

    static constexpr int kLowestRatioStep = 0;   // "1.2:1"
    static constexpr int kHighestRatioStep = 6;  // "10:1"

    // Valve constants of one Ratio step: `ceiling` (l) scales the curve,
    // `drive` (h) scales its input; ceiling * drive = 1, so the slope at 0 is 1.
    struct ValveShape {
        double ceiling;
        double drive;
    };

    // Creates the six filter sections at 44100 Hz with their creation
    // settings, seeds the noise (never reseeded), and starts with
    // meterGain 1.0, gainBias +1e-17, envelope 0.0001 and the engine values
    // processMode 0, ratioStep 0, timeConstant 0.005, drive 0.125,
    // outputGain 1.0 with the smoothed gains equal to them.
    // The owner then sets the real engine values and calls suspend().
    // Processes with the widest kernel set this processor runs, or with the
    // one given (one of runnableKernelSet()).
    OptoCompressor();
    explicit OptoCompressor(const KernelSet& kernels);

    ~OptoCompressor();
    OptoCompressor(const OptoCompressor&) = delete;
    OptoCompressor& operator=(const OptoCompressor&) = delete;

    // ---- Engine values (any thread; relaxed atomics) -------------------------
    // processMode: kModeOff, kModeClear or kModeValve. The Off test is made
    // once per block, the Valve test at every sample.
    void setProcessMode(int mode);
    int getProcessMode() const;
    // ratioStep 0..6 selects the gain curve (read at every sample) and the
    // Valve constants (once per block). A value outside 0..6 is forced into
    // range, and stored, at the start of the next compressing block.
    void setRatioStep(int step);
    int getRatioStep() const;
    // timeConstant in seconds, 0.005..0.5 (never 0): the time base of the cell.
    void setTimeConstant(double t);
    double getTimeConstant() const;
    // drive: linear pre-gain 0.125..128 (never 0), glided towards per sample.
    void setDrive(double d);
    double getDrive() const;
    // outputGain: linear gain 1..31.622776601683793, glided towards per sample.
    void setOutputGain(double g);
    double getOutputGain() const;

    // Smoothed linear gain for the meter; 1.0 means no gain reduction.
    double getMeterGain() const;

    // The gain reduction the cell gave the last sample, as a gain: its gain
    // there over its gain on silence (1.0 on silence, after suspend() and
    // in Off, which applies no gain). Audio side only, between blocks.
    double getCellGainReduction() const {
        const int step = getRatioStep();
        return getProcessMode() == kModeOff || state.envelope <= quorval_model::kEnvelopeFloor
                   ? 1.0
                   : gainCurve(step, std::sqrt(state.envelope)) /
                         gainCurve(step, std::sqrt(quorval_model::kEnvelopeFloor));
    }

    // ---- State changes (audio side, never during a block) --------------------
    // Rest state: the gains jump to their targets, every section is redesigned
    // and cleared, meterGain 1.0, envelope 0.0001. Sample rates, frequencies
    // and quality factors are kept.
    void suspend();
    // Start of processing at hostSampleRate. The meter smoother takes the
    // rate as given; every other section takes it only within 20000..200000 Hz
    // inclusive and 44100 otherwise. Redesigns and clears all sections, sets
    // gainBias to +1e-17, and keeps envelope, meterGain, the smoothed gains
    // and the noise state.
    void resume(double hostSampleRate);

    // ---- Processing (audio thread) -------------------------------------------
    // Processes `frames` samples of both channels; frames <= 0 does nothing.
    // The caller has already chosen the buffers: for a mono input pass
    // inL == inR, for a mono output pass outL == outR (the right result is
    // written last and remains). Each sample's inputs are read before its
    // outputs are written, so in-place processing works. All four pointers
    // must point at `frames` samples. Instantiated for float and double only;
    // both compute in double and agree before the final rounding of the
    // float path. Off copies the input exactly and only lets the meter glide
    // back to 1.0; the detector, gains and noise stand still. A compressing
    // block takes a NaN or infinite input sample as silence and holds finite
    // ones to +-1000, so no input can make its state or output non-finite.
    template <typename Sample>
    void processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames);

    // Gain of the optical cell for Ratio step 0..6 at detector level x > 0;
    // 1.0 for any other step.
    static double gainCurve(int step, double x);

    // Valve saturation of o with the constants of a ValveShape: slope 1 at 0,
    // towards ceiling * pi/2 for large positive o and -1.5625 * ceiling for
    // large negative o.
    static double valve(double o, double ceiling, double drive);

    // Valve constants for a Ratio step (forced into 0..6).
    static ValveShape valveShape(int step);

private:
    // The tests' own probe: their view of the state and the per-sample steps.
    friend struct OptoCompressorProbe;

    // Forces ratioStep into 0..6 (storing the forced value) and returns it.
    int clampRatioStep();
    // The engine values of a compressing block.
    BlockValues blockValues();

    template <typename Sample>
    void bypassBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames);
    // Steps the meter's history through the gains a vector set left for the
    // next block, before anything else steps it.
    void settleMeter();
    void meterRedesigned();

    std::atomic<int> processMode;
    std::atomic<int> ratioStep;
    std::atomic<double> timeConstant;
    std::atomic<double> drive;
    std::atomic<double> outputGain;
    std::atomic<double> meterGain;

    EngineState state;
    const KernelSet* kernels;  // chosen when the engine is created
    KernelWorkspace workspace;
    // The block scratch comes from the shared pool; the pair this engine had
    // last is tried first. An engine the full pool could not take keeps its own.
    int scratchHint = 0;
    std::unique_ptr<ScratchPair> ownScratch;
};

extern template void OptoCompressor::processBlock<float>(const float*, const float*, float*, float*, int);
extern template void OptoCompressor::processBlock<double>(const double*, const double*, double*, double*, int);
