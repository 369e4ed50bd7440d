// What happens to the plug-in's samples on their way into the file. Linear
// integer output is rounded to the nearest step (with TPDF dither from -1
// to +1 step unless switched off, and none for a sample already on a step,
// so what passed unchanged stays bit for bit) and clipped to the integer range;
// floating-point output keeps every value, also beyond full scale; any
// other codec gets its samples clipped to full scale. Counts what lay
// beyond full scale and the peak, for the warning after the render.
#pragma once

#include "tools/render/sample_encoding.h"
#include "tools/render/tpdf_dither.h"

#include <cstddef>
#include <cstdint>

struct FullScaleExcess {
    std::int64_t samples = 0;  // clipped (integer, codecs) or kept above 0 dBFS (float)
    double peak = 0.0;         // largest magnitude before any clipping, linear
};

class OutputQuantizer {
public:
    OutputQuantizer(const SampleEncoding& encoding, bool dither, std::uint64_t ditherSeed = TpdfDither::kDefaultSeed);

    bool writesIntegers() const { return integerBits > 0; }
    bool keepsValuesBeyondFullScale() const { return floatingPoint; }
    bool dithers() const { return dither; }

    // Integer output: 32-bit integers with the encoding's bits at the top,
    // the form libsndfile's integer writing takes for every bit depth, and
    // the same steps as samples in `written`.
    void toIntegers(const double* samples, int* integers, double* written, std::size_t count);
    // Floating-point and codec output.
    void toSamples(const double* samples, double* out, std::size_t count);

    const FullScaleExcess& excess() const { return beyond; }

private:
    int integerBits;
    bool floatingPoint;
    bool dither;
    TpdfDither noise;
    FullScaleExcess beyond;
};
