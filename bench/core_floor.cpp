// quorval-core-floor: the cost of the recursion that no evaluation order can
// shorten, the cell filter's ten steps on attack and one on release, run on
// precomputed inputs and coefficients; next to it the whole engine on the same
// signal, and the engine's distance to that floor as a ratio. It prints
// figures; run it by hand. Usage: quorval-core-floor [--seconds S] [--passes N]
#include "music_like_signal.h"
#include "opto_compressor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// Keeps the timed loop's result alive.
volatile double sink = 0.0;

// What the envelope recursion needs for one sample.
struct CoreInput {
    double power, a1, a2, b0, b1;
};

// Detector power and cell coefficients of every sample, from the engine's
// own sections stepped one sample at a time (the Default program's 3:1,
// Time 0.05 s, Compression 5).
std::vector<CoreInput> coreInputs(const StereoSignal& signal, double drive, double timeConstant)
{
    CBiquad highPassL(signal.sampleRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    CBiquad highPassR(signal.sampleRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    CBiquad fast(signal.sampleRate, CBiquad::kTypeLowPass, 5.0, 0.5);
    CBiquad slow(signal.sampleRate, CBiquad::kTypeLowPass, 2.0, 0.5);
    CBiquad cell(signal.sampleRate, CBiquad::kTypeLowPass, 1.0, 0.1);
    std::vector<CoreInput> inputs(signal.frames());
    for (std::size_t i = 0; i < signal.frames(); ++i) {
        const double hL = highPassL.tick(signal.left[i] * drive);
        const double hR = highPassR.tick(signal.right[i] * drive);
        const double power = (hR * hR + hL * hL) * 0.7071;
        const double f = std::max(fast.tick(power), 1e-6);
        const double s = std::max(slow.tick(power), 1e-6);
        const double speed = f * 0.2 / s;
        cell.retuneLowPass(((speed * 4.0) / (speed + 1.0) + 0.1) * 0.7 / timeConstant);
        inputs[i] = {power, cell.a1, cell.a2, cell.b0, cell.b1};
    }
    return inputs;
}

// The floor: only the envelope's filter steps and their branch.
double coreNanoseconds(const std::vector<CoreInput>& inputs, int passes, double& attackShare)
{
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass <= passes; ++pass) {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, bias = 1e-12, level = 1e-4;
        std::size_t attacks = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const CoreInput& in : inputs) {
            auto step = [&](double u) {
                const double y = in.b0 * u + in.b1 * x1 + in.b0 * x2 - in.a1 * y1 - in.a2 * y2;
                x2 = x1;
                x1 = u;
                y2 = y1;
                y1 = y + bias;
                return y;
            };
            double y;
            bias = -bias;
            if (in.power > level) {
                ++attacks;
                const double u = in.power + bias;
                step(u), step(u), step(u), step(u);
                bias = -bias;
                const double v = in.power + bias;
                step(v), step(v), step(v), step(v);
                bias = -bias;
                step(u);
                bias = -bias;
                y = step(v);
            } else {
                y = step(in.power + bias);
            }
            level = y < 0.001 ? 0.001 : y;
        }
        const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        sink = level;
        attackShare = static_cast<double>(attacks) / static_cast<double>(inputs.size());
        if (pass > 0)  // the first pass warms up
            best = std::min(best, elapsed / static_cast<double>(inputs.size()));
    }
    return best;
}

// The whole engine, float entry, 512-frame blocks.
double engineNanoseconds(const StereoSignal& signal, int mode, double drive, double timeConstant, int passes)
{
    const std::vector<float> left(signal.left.begin(), signal.left.end());
    const std::vector<float> right(signal.right.begin(), signal.right.end());
    std::vector<float> outL(512), outR(512);
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass <= passes; ++pass) {
        OptoCompressor engine;
        engine.setProcessMode(mode);
        engine.setRatioStep(3);
        engine.setTimeConstant(timeConstant);
        engine.setDrive(drive);
        engine.setOutputGain(1.0);
        engine.suspend();
        engine.resume(signal.sampleRate);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < left.size(); at += 512) {
            const int n = static_cast<int>(std::min<std::size_t>(512, left.size() - at));
            engine.processBlock(left.data() + at, right.data() + at, outL.data(), outR.data(), n);
        }
        const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (pass > 0)
            best = std::min(best, elapsed / static_cast<double>(left.size()));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 1.0;
    int passes = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--passes")
            passes = std::atoi(argv[i + 1]);
    }
    if (!(seconds >= 0.1 && seconds <= 600.0) || passes < 1) {
        std::fprintf(stderr, "usage: quorval-core-floor [--seconds S] [--passes N]\n");
        return 1;
    }
    const double drive = 0.125 * std::pow(1024.0, 25.0 / 40.0);
    const double timeConstant = 0.05;
    std::printf("ns per stereo frame, best of %d passes over %.1f s of the benchmark's signal, 3:1\n", passes, seconds);
    std::printf("%-10s %12s %12s %12s %10s %10s\n", "rate", "attack share", "core floor", "Clear", "Clear/floor",
                "Valve/floor");
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        const StereoSignal signal = makeMusicLikeSignal(rate, seconds);
        const std::vector<CoreInput> inputs = coreInputs(signal, drive, timeConstant);
        double attackShare = 0.0;
        const double floor = coreNanoseconds(inputs, passes, attackShare);
        const double clear = engineNanoseconds(signal, OptoCompressor::kModeClear, drive, timeConstant, passes);
        const double valve = engineNanoseconds(signal, OptoCompressor::kModeValve, drive, timeConstant, passes);
        std::printf("%-10.0f %11.1f%% %12.1f %12.1f %10.2f %10.2f\n", rate, 100.0 * attackShare, floor, clear,
                    clear / floor, valve / floor);
    }
    return 0;
}
