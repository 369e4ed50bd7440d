// The samples on their way into the file: where clipping starts, to the
// code, and the peak kept exact.
#include "tools/render/output_quantizer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kStep16 = 1.0 / 32768.0;

TEST(OutputQuantizer, ClippingStartsOneCodeAboveFullScale) {
    const struct {
        const char* name;
        double sample;
        bool clipped;
        int code;  // the 16-bit value written
    } cases[] = {
        {"the largest code", 32767 * kStep16, false, 32767},
        {"one code above it", 1.0, true, 32767},
        {"half a code above the largest, rounded up", 32767.5 * kStep16, true, 32767},
        {"just under half a code above", 32767.49 * kStep16, false, 32767},
        {"the smallest code", -1.0, false, -32768},
        {"one code below it", -32769 * kStep16, true, -32768},
    };
    const SampleEncoding* pcm16 = encodingOfSubtype(SF_FORMAT_PCM_16);
    ASSERT_NE(pcm16, nullptr);
    for (const bool dither : {false, true}) {
        for (const auto& c : cases) {
            if (dither && c.sample * 32768.0 != std::floor(c.sample * 32768.0)) {
                continue;  // off the grid, dither may move it by a code
            }
            SCOPED_TRACE(std::string(c.name) + (dither ? ", dithered" : ""));
            OutputQuantizer quantizer(*pcm16, dither);
            int integer = 0;
            double written = 0.0;
            quantizer.toIntegers(&c.sample, &integer, &written, 1);
            EXPECT_EQ(quantizer.excess().samples, c.clipped ? 1 : 0);
            EXPECT_EQ(integer >> 16, c.code);
            EXPECT_EQ(written, c.code * kStep16);
            EXPECT_EQ(quantizer.excess().peak, std::fabs(c.sample)) << "the peak is the sample's, exactly";
        }
    }
}

TEST(OutputQuantizer, FloatOutputCountsOnlyWhatLiesBeyondFullScaleAndKeepsIt) {
    const SampleEncoding* single = encodingOfSubtype(SF_FORMAT_FLOAT);
    const SampleEncoding* law = encodingOfSubtype(SF_FORMAT_ULAW);
    const std::vector<double> samples{1.0, -1.0, std::nextafter(1.0, 2.0), -1.5};
    std::vector<double> out(samples.size());
    OutputQuantizer kept(*single, true);
    kept.toSamples(samples.data(), out.data(), samples.size());
    EXPECT_EQ(kept.excess().samples, 2);
    EXPECT_EQ(kept.excess().peak, 1.5);
    EXPECT_EQ(out, samples);
    OutputQuantizer clipped(*law, true);
    clipped.toSamples(samples.data(), out.data(), samples.size());
    EXPECT_EQ(clipped.excess().samples, 2);
    EXPECT_EQ(out, (std::vector<double>{1.0, -1.0, 1.0, -1.0}));
}

}  // namespace
