#include "bench/recursive_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/model/cbiquad.h"
#include "bench/engine_cost.h"

namespace {

// Keeps the timed loop's result alive.
volatile double sink = 0.0;

// What the envelope recursion needs for one sample.
struct CoreInput {
    // There is no b2 because the filter step uses b0 for both the newest and the oldest input.
    double power, a1, a2, b0, b1;
};

// Detector power and cell coefficients of every sample, from the engine's
// own sections stepped one sample at a time (the Default program's 3:1,
// Time 0.05 s, Compression 5).
std::vector<CoreInput> coreInputs(const StereoSignal& signal, double drive, double timeConstant) {
    CBiquad highPassL(signal.sampleRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    CBiquad highPassR(signal.sampleRate, CBiquad::kTypeHighPass, 40.0, 0.3);
    CBiquad fast(signal.sampleRate, CBiquad::kTypeLowPass, 5.0, 0.5);
    CBiquad slow(signal.sampleRate, CBiquad::kTypeLowPass, 2.0, 0.5);
    // Never ticked: this section only turns each retuning into coefficients, which are copied out
    // below.
    CBiquad cell(signal.sampleRate, CBiquad::kTypeLowPass, 1.0, 0.1);
    std::vector<CoreInput> inputs(signal.frames());
    for (std::size_t i = 0; i < signal.frames(); ++i) {
        const double hL = highPassL.tick(signal.left[i] * drive);
        const double hR = highPassR.tick(signal.right[i] * drive);
        const double power = (hR * hR + hL * hL) * 0.7071;
        // The lower limits keep the ratio finite in silence, where both become 1e-6 and speed is
        // 0.2.
        const double f = std::max(fast.tick(power), 1e-6);
        const double s = std::max(slow.tick(power), 1e-6);
        const double speed = f * 0.2 / s;
        // For a steady signal speed is 0.2, so at 0.05 s this gives (0.8 / 1.2 + 0.1) * 0.7 /
        // 0.05, about 10.7. The result stays between 1.4 and 57.4 however speed moves.
        cell.retuneLowPass(((speed * 4.0) / (speed + 1.0) + 0.1) * 0.7 / timeConstant);
        inputs[i] = {power, cell.a1, cell.a2, cell.b0, cell.b1};
    }
    return inputs;
}

// The floor: only the envelope's filter steps and their branch.
double coreNanoseconds(const std::vector<CoreInput>& inputs, int passes, double& attackShare) {
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass <= passes; ++pass) {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, bias = 1e-12, level = 1e-4;
        std::size_t attacks = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const CoreInput& in : inputs) {
            // The bias goes into the stored history but not the returned value. Its tiny size
            // keeps a decaying filter out of slow subnormal arithmetic.
            auto step = [&](double u) {
                const double y = in.b0 * u + in.b1 * x1 + in.b0 * x2 - in.a1 * y1 - in.a2 * y2;
                x2 = x1;
                x1 = u;
                y2 = y1;
                y1 = y + bias;
                return y;
            };
            double y;
            // Starting from +1e-12, an attack takes u with the minus sign and v with the plus
            // sign, runs 4 + 4 + 1 + 1 steps and ends on plus again. A release flips the sign just
            // once.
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
            // The floor applies to the level the next sample is compared with, not to the filter's
            // history.
            level = y < 0.001 ? 0.001 : y;
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        sink = level;
        attackShare = static_cast<double>(attacks) / static_cast<double>(inputs.size());
        if (pass > 0)  // the first pass warms up
            best = std::min(best, elapsed / static_cast<double>(inputs.size()));
    }
    return best;
}

}  // namespace

RecursiveFloor measureRecursiveFloor(const StereoSignal& signal, int passes) {
    const double drive = defaultDrive();
    const double timeConstant = kDefaultTimeConstant;
    RecursiveFloor floor{};
    // The inputs are complete before coreNanoseconds starts its clock, so preparing them is not
    // timed.
    floor.nanosecondsPerFrame = coreNanoseconds(coreInputs(signal, drive, timeConstant), passes, floor.attackShare);
    return floor;
}
