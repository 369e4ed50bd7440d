#include "tools/render/output_quantizer.h"

#include <algorithm>
#include <cmath>

OutputQuantizer::OutputQuantizer(const SampleEncoding& encoding, bool dither, std::uint64_t ditherSeed)
    : integerBits(encoding.integerBits), floatingPoint(encoding.floatingPoint),
      dither(dither && encoding.integerBits > 0), noise(ditherSeed) {}

void OutputQuantizer::toIntegers(const double* samples, int* integers, double* written, std::size_t count) {
    const double steps = std::ldexp(1.0, integerBits - 1);
    const double stepSize = 1.0 / steps;  // a power of two: exact
    const double lowest = -steps;
    const double highest = steps - 1.0;
    const int shift = 32 - integerBits;
    for (std::size_t i = 0; i < count; ++i) {
        beyond.peak = std::max(beyond.peak, std::fabs(samples[i]));
        const double scaled = samples[i] * steps;
        // The noise runs on for every sample, so where it is used does not shift it.
        const double noiseSteps = dither ? noise.next() : 0.0;
        double step = std::floor(scaled + (scaled == std::floor(scaled) ? 0.0 : noiseSteps) + 0.5);
        if (step < lowest || step > highest) {
            ++beyond.samples;
            step = std::clamp(step, lowest, highest);
        }
        // Shifted as an unsigned value: a left shift of a negative number is
        // not defined before C++20 and still draws warnings.
        integers[i] = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(step)) << shift);
        written[i] = step * stepSize;
    }
}

void OutputQuantizer::toSamples(const double* samples, double* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const double magnitude = std::fabs(samples[i]);
        beyond.peak = std::max(beyond.peak, magnitude);
        out[i] = samples[i];
        if (magnitude > 1.0) {
            ++beyond.samples;
            if (!floatingPoint) {
                out[i] = std::clamp(samples[i], -1.0, 1.0);
            }
        }
    }
}
