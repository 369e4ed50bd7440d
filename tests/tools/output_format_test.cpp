// The output format fitted to the render's length, by the size arithmetic
// alone: no test writes 4 GiB.
#include "tools/host/host_error.h"
#include "tools/render/output_format.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>

namespace {

// The most stereo float frames a WAV file holds beside its header.
constexpr std::int64_t kLargestWavFrames = static_cast<std::int64_t>((0xffff'ffffULL - kHeaderAllowance) / 8);

TEST(FitLength, AWavThatWouldPassFourGibibytesBecomesRf64) {
    const int wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const struct {
        const char* name;
        int format;
        std::int64_t frames;
        int expected;
        bool downgrade;
        bool note;
    } cases[] = {
        {"at the limit", wavFloat, kLargestWavFrames, wavFloat, false, false},
        {"one frame more", wavFloat, kLargestWavFrames + 1, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, false, true},
        {"200 minutes at 48 kHz", wavFloat, 200LL * 60 * 48000, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, false, true},
        {"unknown length", SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, true, false},
        {"16-bit holds twice as long", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2 * kLargestWavFrames,
         SF_FORMAT_WAV | SF_FORMAT_PCM_16, false, false},
        {"W64 has 64-bit sizes", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 4 * kLargestWavFrames,
         SF_FORMAT_W64 | SF_FORMAT_FLOAT, false, false},
        {"FLAC counts no bytes", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 4 * kLargestWavFrames,
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false, false},
        {"an AIFF of unknown length is written as it comes", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, -1,
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LengthFit fit = fitLength(c.format, c.frames, 2);
        EXPECT_EQ(fit.format, c.expected);
        EXPECT_EQ(fit.downgradeWhenShort, c.downgrade);
        EXPECT_EQ(fit.note.has_value(), c.note);
    }
}

TEST(FitLength, AFormatWithThirtyTwoBitSizesThatCannotHoldTheLengthIsRefused) {
    for (const int format : {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, SF_FORMAT_AU | SF_FORMAT_FLOAT}) {
        SCOPED_TRACE(format);
        EXPECT_NO_THROW(fitLength(format, kLargestWavFrames, 2));
        try {
            fitLength(format, kLargestWavFrames + 1, 2);
            ADD_FAILURE() << "not refused";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find("4 GiB: use .rf64, .w64, .caf or .flac"), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
