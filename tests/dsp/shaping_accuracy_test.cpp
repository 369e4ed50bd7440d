// The gain curves and the Valve against the straightforward formulas with the
// standard library's functions, over the whole range of levels: the engine's
// own arctangent and tanh, and the curves folded over one division, stay
// within a few units in the last place, also at the edges between the ranges
// of those functions and far beyond any signal.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dsp/kernel_passes.h"
#include "dsp/engine/opto_compressor.h"
#include "tests/dsp/reference_engine.h"

namespace {

constexpr double kRelativeBound = 1.5e-15;  // about six units in the last place

double relativeError(double ours, double reference) { return std::fabs(ours - reference) / std::fabs(reference); }

// Log-spaced levels from `lowest` to `highest`, the edges between the ranges
// of the arctangent and tanh forms with their neighbours, and a few huge ones.
std::vector<double> levels(double lowest, double highest, const std::vector<double>& edges) {
    std::vector<double> xs;
    const int count = 20000;
    for (int i = 0; i <= count; ++i)
        xs.push_back(lowest * std::pow(highest / lowest, static_cast<double>(i) / count));
    for (const double edge : edges) {
        double x = edge;
        for (int k = 0; k < 3; ++k)
            x = std::nextafter(x, 0.0);
        for (int k = 0; k < 7; ++k, x = std::nextafter(x, 1e308))
            xs.push_back(x);
    }
    for (const double huge : {1e19, 1e21, 1e50, 1e150, 1e300})
        xs.push_back(huge);
    return xs;
}

// The curves' levels x = sqrt(envelope): atan(1.2 x) changes form at
// 1.2 x = tan(pi/8) and tan(3 pi/8), tanh(x) at 2 and 4.
std::vector<double> curveLevels() {
    return levels(std::sqrt(0.001), 1e18,
                  {0.41421356237309503 / 1.2, 2.414213562373095 / 1.2, 2.0, 4.0, 19.5, 1e20 / 1.2});
}

}  // namespace

TEST(ShapingAccuracy, GainCurvesFollowTheWrittenFormulas) {
    const std::vector<double> xs = curveLevels();
    for (int step = 0; step <= 6; ++step) {
        double worst = 0.0, at = 0.0;
        for (const double x : xs) {
            const double e =
                relativeError(OptoCompressor::gainCurve(step, x), reference::OptoCompressor::gainCurve(step, x));
            if (e > worst)
                worst = e, at = x;
        }
        EXPECT_LE(worst, kRelativeBound) << "step " << step << " at x = " << at;
    }
}

TEST(ShapingAccuracy, ValveFollowsTheWrittenFormula) {
    for (int step = 0; step <= 6; ++step) {
        const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(step);
        const double h = shape.drive;
        // Both sides leave their series at |o h| = 0.25; atan(o h) changes form at
        // o h = tan(pi/8) and tan(3 pi/8), tanh(-0.64 o h) at 2 and 4.
        const std::vector<double> magnitudes = levels(
            1e-9, 1e18,
            {0.25 / h, 0.41421356237309503 / h, 2.414213562373095 / h, 2.0 / (0.64 * h), 4.0 / (0.64 * h), 1e20 / h});
        double worst = 0.0, at = 0.0;
        for (const double m : magnitudes) {
            for (const double o : {m, -m}) {
                const double e = relativeError(OptoCompressor::valve(o, shape.ceiling, h),
                                               reference::OptoCompressor::valve(o, shape.ceiling, h));
                if (e > worst)
                    worst = e, at = o;
            }
        }
        EXPECT_LE(worst, kRelativeBound) << "step " << step << " at o = " << at;
        EXPECT_EQ(OptoCompressor::valve(0.0, shape.ceiling, h), 0.0);
    }
}

// The same through every kernel set's gain and output pass, which the
// wider sets evaluate with fused multiply-adds: levels in chunks through the
// curves, and each curve's gains times ordinary and huge samples through the
// Valve, of one sign on the left and of both within each group on the right.
TEST(ShapingAccuracy, EveryKernelSetFollowsTheWrittenFormulas) {
    const std::vector<double> xs = curveLevels();
    const std::vector<double> samples = levels(1e-9, 1e18, {0.41421356237309503 * 16.0, 2.0 * 16.0, 1e20});
    constexpr int kChunk = BlockScratch::kFrames;
    for (int set = 0; set < runnableSetPassesCount(); ++set) {
        const SetPasses& kernels = runnableSetPasses(set);
        for (int step = 0; step <= 6; ++step) {
            SCOPED_TRACE(std::string(kernels.name) + " step " + std::to_string(step));
            const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(step);
            double worstCurve = 0.0, worstValve = 0.0;
            BlockScratch s;
            s.steadyGains = true;
            SmootherState meter{};
            for (std::size_t first = 0; first < xs.size(); first += kChunk) {
                const int n = static_cast<int>(std::min<std::size_t>(kChunk, xs.size() - first));
                for (int i = 0; i < n; ++i) {
                    s.envelope[i] = xs[first + i] * xs[first + i];
                    const double sample = samples[(first + i) % samples.size()];
                    s.left[i] = sample;
                    // Signs that change within a group of lanes on the right.
                    s.right[i] = i % 3 == 0 ? sample : -sample;
                }
                kernels.gainOutputAndMeter(s, n, step, true, shape.ceiling, shape.drive, meter, false);
                for (int i = 0; i < n; ++i) {
                    const double x = std::sqrt(s.envelope[i]);
                    worstCurve =
                        std::max(worstCurve, relativeError(s.gain[i], reference::OptoCompressor::gainCurve(step, x)));
                    const double outs[2][2] = {{s.gain[i] * s.left[i], s.outL[i]}, {s.gain[i] * s.right[i], s.outR[i]}};
                    for (const auto& [o, out] : outs) {
                        const double expected = reference::OptoCompressor::valve(o, shape.ceiling, shape.drive);
                        worstValve = std::max(worstValve, relativeError(out, expected));
                    }
                }
            }
            EXPECT_LE(worstCurve, kRelativeBound);
            EXPECT_LE(worstValve, kRelativeBound);
        }
    }
}

// Each sample takes the form of its own level and sign, so its Valve output
// keeps its bits whatever its neighbours in a group of lanes are: the same
// sample in a chunk of its own, between samples of both signs within the
// series, and between samples in the middle of the arctangent, in the wide
// tanh and far beyond any signal.
TEST(ShapingAccuracy, ValveOutputDoesNotDependOnNeighbouringSamples) {
    constexpr int kChunk = BlockScratch::kFrames;
    // As multiples of 1 / drive: levels of o h, before the gain.
    const double probes[] = {3e-7, 0.01, -0.02, 0.2, -0.24, 0.3, -0.9, 1.4, -2.5, 4.0, -30.0, 80.0};
    const std::vector<std::vector<double>> neighbourSets = {{-0.05, 0.05, -0.2, 0.23},
                                                            {-0.05, 2.0, -3.0, 40.0, -1e6, 1e30}};
    for (int set = 0; set < runnableSetPassesCount(); ++set) {
        const SetPasses& kernels = runnableSetPasses(set);
        for (const int step : {0, 3, 6}) {
            SCOPED_TRACE(std::string(kernels.name) + " step " + std::to_string(step));
            const OptoCompressor::ValveShape shape = OptoCompressor::valveShape(step);
            auto outputsOf = [&](auto levelAt) {
                BlockScratch s;
                s.steadyGains = true;
                SmootherState meter{};
                for (int i = 0; i < kChunk; ++i) {
                    // A small envelope: gains of almost one.
                    s.envelope[i] = 0.001;
                    s.left[i] = s.right[i] = levelAt(i) / shape.drive;
                }
                kernels.gainOutputAndMeter(s, kChunk, step, true, shape.ceiling, shape.drive, meter, false);
                return std::vector<double>(s.outL, s.outL + kChunk);
            };
            for (const double probe : probes) {
                const double alone = outputsOf([&](int) { return probe; })[0];
                for (const std::vector<double>& neighbours : neighbourSets) {
                    const std::vector<double> out = outputsOf([&](int i) {
                        return i % 3 == 1 ? probe : neighbours[static_cast<std::size_t>(i) % neighbours.size()];
                    });
                    for (int i = 1; i < kChunk; i += 3)
                        ASSERT_EQ(out[static_cast<std::size_t>(i)], alone) << "probe " << probe << " at lane " << i;
                }
            }
        }
    }
}
