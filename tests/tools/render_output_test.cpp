// What quorval-render writes: formats and encodings, rounding and dither,
// clipping, text fields and the loudness report, on real files.
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Measures what the renderer writes against signals whose correct result is known. The helpers
// make a sine, take levels from samples and pick numbers out of the JSON report; the fixture's
// render() adds the two paths and returns the run unchecked, so each test decides what success
// means. Output is compared with a double render, with the exact input or with a level worked out
// by hand. Error sizes are counted in steps of this constant, the spacing of 16-bit values when
// full scale is 1.0.
constexpr double kLsb16 = 1.0 / 32768.0;

// Samples are interleaved: each frame repeats the same value once for every channel, so the
// channels are identical. The length is cut to whole frames, and the phase starts at zero.
TestAudio sine(int channels, int sampleRate, double seconds, double amplitude, double frequency) {
    TestAudio audio{channels, sampleRate, 0, {}};
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double value =
            amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            audio.samples.push_back(value);
        }
    }
    return audio;
}

// Pools the samples of all channels. An empty vector gives 0/0, which is NaN, and EXPECT_NEAR
// fails on that.
double rms(const std::vector<double>& samples) {
    double sum = 0.0;
    for (const double sample : samples) {
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double largestMagnitude(const std::vector<double>& samples) {
    double largest = 0.0;
    for (const double sample : samples) {
        largest = std::max(largest, std::fabs(sample));
    }
    return largest;
}

// The number after "key": inside the object that follows "section":.
double jsonNumber(const std::string& json, const std::string& section, const std::string& key) {
    // The section only sets where the search starts, and the first match after it is taken, so the
    // key has to occur in that section. An empty section searches from the beginning.
    const std::size_t start = section.empty() ? 0 : json.find("\"" + section + "\":");
    const std::size_t at = json.find("\"" + key + "\":", start == std::string::npos ? 0 : start);
    if (start == std::string::npos || at == std::string::npos) {
        // Reports the failure at once and returns NaN, so comparisons made with the result fail as
        // well instead of passing on a made-up number.
        ADD_FAILURE() << "no " << section << "." << key << " in " << json;
        return NAN;
    }
    // Skips the key, its two quotes and the colon: for max that is 3 + 3 = 6 characters. strtod
    // then passes over blanks and stops at the first character that is not part of the number.
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

class RenderOutput : public ::testing::Test {
protected:
    ScratchFolder folder;

    std::string file(const std::string& name) const { return (folder / name).string(); }

    // Does not look at the exit code, unlike a helper that returns audio; callers must check it
    // before they read the output.
    ProgramRun render(std::vector<std::string> arguments, const std::string& input, const std::string& output) {
        arguments.push_back(file(input));
        arguments.push_back(file(output));
        return runRenderer(arguments);
    }
};

TEST_F(RenderOutput, EveryMajorFormatAndEncodingIsWrittenAsAskedAndHoldsTheRender) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 48000, 0.4), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The double render keeps the result before it is rounded to a smaller encoding, so the
    // tolerances below measure only what each encoding adds.
    ASSERT_EQ(render({"--encoding", "double"}, "in.wav", "reference.wav").exitCode, 0);
    const TestAudio reference = readAudio(folder / "reference.wav");
    const struct {
        const char* output;
        std::vector<std::string> options;
        int expectedFormat;
        // For integer encodings, rounding errs by up to half a step and dither adds up to one, 1.5
        // in all, which fits in the two steps allowed. A step is 1/128 in 8 bits, 1/524288 in 20
        // and 1/8388608 in 24.
        double tolerance;  // largest difference from the double render; 0: lossy, compare levels
    } cases[] = {
        {"kept.caf", {}, SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2 * kLsb16},
        {"kept.w64", {}, SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2 * kLsb16},
        {"float.rf64", {"--encoding", "float"}, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 1e-7},
        {"eight.flac", {"--encoding", "pcm8"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 2.0 / 128},
        {"eight.aiff", {"--encoding", "pcm8"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 2.0 / 128},
        {"eight.wav", {"--encoding", "pcmu8"}, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2.0 / 128},
        {"deep.wav", {"--encoding", "pcm32"}, SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1e-8},
        {"alac.caf", {"--encoding", "alac24"}, SF_FORMAT_CAF | SF_FORMAT_ALAC_24, 2.0 / 8388608},
        {"alac20.caf", {"--encoding", "alac20"}, SF_FORMAT_CAF | SF_FORMAT_ALAC_20, 2.0 / 524288},
        {"law.au", {"--encoding", "ulaw"}, SF_FORMAT_AU | SF_FORMAT_ULAW, 0.04},
        {"typed.out", {"--type", "flac"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2 * kLsb16},
        {"vorbis.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.0},
        {"speech.opus", {}, SF_FORMAT_OGG | SF_FORMAT_OPUS, 0.0},
        {"layer3.mp3", {}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ProgramRun run = render(c.options, "in.wav", c.output);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const TestAudio output = readAudio(folder / c.output);
        EXPECT_EQ(output.format, c.expectedFormat);
        EXPECT_EQ(output.channels, 2);
        EXPECT_EQ(output.sampleRate, 48000);
        if (c.tolerance > 0.0) {
            // ASSERT, because the loop below indexes the reference with the output's positions and
            // needs equal lengths.
            ASSERT_EQ(output.frames(), reference.frames());
            double largest = 0.0;
            for (std::size_t i = 0; i < output.samples.size(); ++i) {
                largest = std::max(largest, std::fabs(output.samples[i] - reference.samples[i]));
            }
            EXPECT_LE(largest, c.tolerance);
        } else {
            // Lossy codecs change the waveform and may change the length, so samples cannot be
            // paired. At least nine tenths of the frames and a level within 1.5 dB show that the
            // render is in there.
            EXPECT_GE(output.frames(), reference.frames() * 9 / 10);
            EXPECT_NEAR(20.0 * std::log10(rms(output.samples) / rms(reference.samples)), 0.0, 1.5);
        }
    }
}

// The error a 16-bit file makes against the exact signal, in steps; and
// its power at the harmonics of the test tone against its power overall.
struct QuantisationError {
    // The average error in steps, that is, a constant offset. It is zero for fair rounding and
    // about -0.5 for truncation.
    double mean = 0.0;
    double rms = 0.0;
    double harmonicsOverNoise = 0.0;  // the strongest harmonic bin over the mean bin power
};

// Subtracts the exact signal, splits the error into offset and variance, then tests the variance
// for tones at multiples of toneHz. The written vector must be at least as long as the exact one,
// and neither may be empty.
QuantisationError errorAgainst(const std::vector<double>& exact, const std::vector<double>& written, double toneHz,
                               int sampleRate) {
    QuantisationError result;
    std::vector<double> error(exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        error[i] = (written[i] - exact[i]) / kLsb16;
        result.mean += error[i];
    }
    result.mean /= static_cast<double>(error.size());
    double variance = 0.0;
    for (const double e : error) {
        variance += (e - result.mean) * (e - result.mean);
    }
    variance /= static_cast<double>(error.size());
    // Mean square is variance plus squared mean, so the offset counts in this figure although it
    // is taken out of the harmonic measure.
    result.rms = std::sqrt(variance + result.mean * result.mean);
    // Starts at 2 because the tone itself is not distortion. For 1000 Hz this covers 2 to 9 kHz,
    // below the 24 kHz limit of a 48 kHz file.
    for (int harmonic = 2; harmonic <= 9; ++harmonic) {
        std::complex<double> sum;
        const double w = 2.0 * std::numbers::pi * toneHz * harmonic / sampleRate;
        for (std::size_t n = 0; n < error.size(); ++n) {
            // One bin of a Fourier transform, computed directly. With one second of audio each
            // harmonic completes whole cycles, so neither the tone nor its neighbours leak into
            // the bin; the offset is removed for the same purpose.
            sum += (error[n] - result.mean) * std::polar(1.0, -w * static_cast<double>(n));
        }
        // For noise, the squared bin is on average the sample count times the variance, so
        // dividing by both puts a flat floor near 1. An error that was one pure harmonic over
        // 48000 samples would give 24000.
        result.harmonicsOverNoise =
            std::max(result.harmonicsOverNoise, std::norm(sum) / static_cast<double>(error.size()) / variance);
    }
    return result;
}

TEST_F(RenderOutput, SixteenBitOutputIsRoundedAndDitheredWhereTruncationWouldDistort) {
    // A tone of 3.3 steps through Off, which copies the block unchanged:
    // the float input is the exact signal the 16-bit file approximates.
    writeAudio(folder / "tone.wav", sine(1, 48000, 1.0, 3.3 * kLsb16, 1000.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const TestAudio tone = readAudio(folder / "tone.wav");
    const std::vector<std::string> off{"--param", "Process=Off", "--encoding", "pcm16"};
    std::vector<std::string> plain = off;
    plain.push_back("--no-dither");
    ASSERT_EQ(render(off, "tone.wav", "dithered.wav").exitCode, 0);
    fs::create_directories(folder / "again");
    ASSERT_EQ(render(off, "tone.wav", "again/dithered.wav").exitCode, 0);
    ASSERT_EQ(render(plain, "tone.wav", "rounded.wav").exitCode, 0);
    ASSERT_EQ(render({"--param", "Process=Off"}, "tone.wav", "float.wav").exitCode, 0);

    std::vector<double> truncated;
    for (const double sample : tone.samples) {
        truncated.push_back(std::floor(sample / kLsb16) * kLsb16);
    }
    const QuantisationError truncation = errorAgainst(tone.samples, truncated, 1000.0, 48000);
    const QuantisationError dithered =
        errorAgainst(tone.samples, readAudio(folder / "dithered.wav").samples, 1000.0, 48000);
    const QuantisationError rounded =
        errorAgainst(tone.samples, readAudio(folder / "rounded.wav").samples, 1000.0, 48000);

    EXPECT_NEAR(truncation.mean, -0.5, 0.05);
    EXPECT_GT(truncation.harmonicsOverNoise, 1000.0);  // distortion: harmonics 30 dB above the floor
    EXPECT_NEAR(rounded.mean, 0.0, 0.05);
    EXPECT_NEAR(dithered.mean, 0.0, 0.02);
    EXPECT_LT(dithered.harmonicsOverNoise, 20.0);  // a flat floor: no harmonic stands out
    // Rounding (1/12) plus triangular noise from -1 to +1 step (1/6).
    EXPECT_NEAR(dithered.rms, 0.5, 0.02);
    EXPECT_EQ(fileContents(folder / "dithered.wav"), fileContents(folder / "again" / "dithered.wav"))
        << "not reproducible";
    EXPECT_EQ(readAudio(folder / "float.wav").samples, tone.samples) << "float output must not be dithered";
}

// The dither error of a 16-bit render of `tone` (float, through Off), in steps.
std::vector<double> ditherError(const TestAudio& tone, const TestAudio& written) {
    std::vector<double> error;
    for (std::size_t i = 0; i < tone.samples.size(); ++i) {
        error.push_back((written.samples[i] - tone.samples[i]) / kLsb16);
    }
    return error;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST_F(RenderOutput, EveryOutputGetsNoiseOfItsOwnAndARenderRepeatsBitForBit) {
    // Two stems of the same quiet tone: their dither must not add up coherently.
    writeAudio(folder / "tone.wav", sine(2, 48000, 1.0, 3.3 * kLsb16, 1000.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const TestAudio tone = readAudio(folder / "tone.wav");
    const std::vector<std::string> off{"--param", "Process=Off", "--encoding", "pcm16"};
    for (const char* output : {"kick.wav", "snare.wav", "kick-again.wav"}) {
        ASSERT_EQ(render(off, "tone.wav", output).exitCode, 0);
    }
    std::vector<std::string> seeded = off;
    seeded.insert(seeded.end(), {"--dither-seed", "12345"});
    ASSERT_EQ(render(seeded, "tone.wav", "seeded-a.wav").exitCode, 0);
    ASSERT_EQ(render(seeded, "tone.wav", "seeded-b.wav").exitCode, 0);
    fs::create_directories(folder / "elsewhere");
    ASSERT_EQ(render(off, "tone.wav", "elsewhere/kick.wav").exitCode, 0);

    const std::vector<double> kick = ditherError(tone, readAudio(folder / "kick.wav"));
    const std::vector<double> snare = ditherError(tone, readAudio(folder / "snare.wav"));
    const std::vector<double> other = ditherError(tone, readAudio(folder / "kick-again.wav"));
    EXPECT_LT(std::fabs(correlation(kick, snare)), 0.03);
    EXPECT_LT(std::fabs(correlation(kick, other)), 0.03);
    EXPECT_NEAR(correlation(kick, kick), 1.0, 1e-12);
    EXPECT_EQ(fileContents(folder / "kick.wav"), fileContents(folder / "elsewhere" / "kick.wav"))
        << "the same name must give the same file, wherever it goes";
    EXPECT_EQ(readAudio(folder / "seeded-a.wav").samples, readAudio(folder / "seeded-b.wav").samples)
        << "--dither-seed sets the sequence";
    for (const char* bad : {"-1", "seed", "18446744073709551616"}) {
        std::vector<std::string> wrong = off;
        wrong.insert(wrong.end(), {"--dither-seed", bad});
        const ProgramRun run = render(wrong, "tone.wav", "never.wav");
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("--dither-seed"), std::string::npos) << run.err;
    }
}

TEST_F(RenderOutput, ProcessOffIntoTheInputsOwnEncodingChangesNoBit) {
    const struct {
        const char* input;
        int format;
        const char* output;
    } cases[] = {
        {"take16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "off16.wav"},
        {"take24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "off24.flac"},
        {"take8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, "off8.aiff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        writeAudio(folder / c.input, makeTestAudio(2, 44100, 0.5), c.format);
        ASSERT_EQ(render({"--param", "Process=Off", "--report", "none"}, c.input, c.output).exitCode, 0);
        EXPECT_EQ(readAudio(folder / c.output).samples, readAudio(folder / c.input).samples);
    }
}

// The same hot render goes into two integer-like encodings and into float. Only float can hold
// values above 1.0, so the warning and the file's peak differ while the peak before clipping must
// be high in all three.
TEST_F(RenderOutput, SamplesBeyondFullScaleAreClippedInIntegerAndKeptInFloatWithAWarning) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.3), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::vector<std::string> hot{"--param", "Process=Clear", "--param", "Output=30.00"};
    const struct {
        const char* output;
        const char* encoding;
        const char* warning;
        bool keptAbove;
    } cases[] = {
        {"hot16.wav", "pcm16", "clipped at full scale", false},
        {"hot-law.wav", "alaw", "clipped at full scale", false},
        {"hot-float.wav", "float", "exceeds 0 dBFS", true},
    };
    std::vector<double> truePeaks;  // measured on what went into the file
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> options = hot;
        options.insert(options.end(), {"--encoding", c.encoding, "--report", "json"});
        const ProgramRun run = render(options, "in.wav", c.output);
        // EXPECT, not ASSERT, and the push below is unconditional, so truePeaks has one entry per
        // case and the indices used after the loop stay valid.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        truePeaks.push_back(jsonNumber(run.out, "output", "true_peak_dbtp"));
        // 6 dB above full scale is a factor of about 2, which matches the peak above 2.0 demanded
        // of the float file.
        EXPECT_GT(jsonNumber(run.out, "", "peak_before_clipping_dbfs"), 6.0) << run.out;
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(" dBFS"), std::string::npos) << run.err;
        const double peak = largestMagnitude(readAudio(folder / c.output).samples);
        if (c.keptAbove) {
            EXPECT_GT(peak, 2.0);
        } else {
            EXPECT_LE(peak, 1.0);
        }
    }
    // Entry 0 is the 16-bit file and entry 2 the float one. Clipping must lower the reported true
    // peak by more than 3 dB, which shows that the output was measured after clipping.
    EXPECT_LT(truePeaks[0], truePeaks[2] - 3.0);
    // The counterpart: at default settings the same input must leave standard error empty, so no
    // warning is given without cause.
    const ProgramRun quiet = render({"--encoding", "pcm16"}, "in.wav", "quiet.wav");
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

TEST_F(RenderOutput, TextFieldsAreCopiedAndTheSoftwareFieldNamesThePlugIn) {
    const TestAudio audio = makeTestAudio(2, 44100, 0.2);
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* handle = sf_open((folder / "tagged.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(handle, nullptr);
    // The texts are set before the first frames are written, so that libsndfile puts them in the
    // header ahead of the audio.
    sf_set_string(handle, SF_STR_TITLE, "Night Drive");
    sf_set_string(handle, SF_STR_ARTIST, "The Quiet Ones");
    sf_set_string(handle, SF_STR_COMMENT, "take 3");
    sf_set_string(handle, SF_STR_SOFTWARE, "some editor");
    // The count is in frames, not values: the array holds two samples for each frame.
    sf_writef_double(handle, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    // Closing completes the file, which has to happen before the renderer reads it.
    sf_close(handle);

    for (const char* output : {"tagged-out.wav", "tagged-out.flac", "tagged-out.aiff"}) {
        SCOPED_TRACE(output);
        ASSERT_EQ(render({}, "tagged.wav", output).exitCode, 0);
        EXPECT_EQ(textField(folder / output, SF_STR_TITLE), "Night Drive");
        EXPECT_EQ(textField(folder / output, SF_STR_ARTIST), "The Quiet Ones");
        EXPECT_EQ(textField(folder / output, SF_STR_COMMENT), "take 3");
        // The input said "some editor", so a plain copy fails. Only the start is compared, and
        // what follows the program's name stays open.
        EXPECT_EQ(textField(folder / output, SF_STR_SOFTWARE).rfind("KRV Quorval 1.1.2 (quorval-render", 0), 0u)
            << textField(folder / output, SF_STR_SOFTWARE);
    }
}

// A little-endian 32-bit number, as RIFF and Vorbis comments store them.
std::string littleEndian(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return bytes;
}

std::string bigEndian(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return bytes;
}

// A FLAC file as libsndfile writes it, its metadata replaced by a picture
// and a Vorbis comment with one tag libsndfile maps and one it does not.
std::string flacWithPictureAndTags(const std::string& written) {
    std::size_t at = 4;
    std::string streamInfo;
    std::string frames;
    for (;;) {
        const bool last = (static_cast<unsigned char>(written[at]) & 0x80) != 0;
        const int type = static_cast<unsigned char>(written[at]) & 0x7f;
        const std::size_t length = (static_cast<unsigned char>(written[at + 1]) << 16) |
                                   (static_cast<unsigned char>(written[at + 2]) << 8) |
                                   static_cast<unsigned char>(written[at + 3]);
        if (type == 0) {
            streamInfo = written.substr(at + 4, length);
        }
        at += 4 + length;
        if (last) {
            frames = written.substr(at);
            break;
        }
    }
    std::string comment = littleEndian(4) + "test" + littleEndian(2);
    for (const std::string tag : {"TITLE=On the Hill", "ALBUMARTIST=The Quiet Ones"}) {
        comment += littleEndian(static_cast<std::uint32_t>(tag.size())) + tag;
    }
    const std::string picture = bigEndian(3, 4) + bigEndian(9, 4) + "image/png" + bigEndian(0, 4) + bigEndian(1, 4) +
                                bigEndian(1, 4) + bigEndian(24, 4) + bigEndian(0, 4) + bigEndian(4, 4) + "\x89PNG";
    return "fLaC" + std::string(1, '\0') + bigEndian(34, 3) + streamInfo + std::string(1, '\x04') +
           bigEndian(static_cast<std::uint32_t>(comment.size()), 3) + comment + std::string(1, '\x86') +
           bigEndian(static_cast<std::uint32_t>(picture.size()), 3) + picture + frames;
}

TEST_F(RenderOutput, MetadataIsCopiedWhereTheFormatHoldsItAndWhatIsNotIsNamedOnce) {
    // A broadcast WAV with cue points, an instrument chunk and a chunk
    // libsndfile does not know.
    const TestAudio audio = makeTestAudio(2, 48000, 0.5);
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* handle = sf_open((folder / "take.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(handle, nullptr);
    SF_BROADCAST_INFO broadcast{};
    std::snprintf(broadcast.description, sizeof broadcast.description, "Take 7 on the hill");
    std::snprintf(broadcast.originator, sizeof broadcast.originator, "Field recorder");
    broadcast.time_reference_low = 123456;
    ASSERT_EQ(sf_command(handle, SFC_SET_BROADCAST_INFO, &broadcast, sizeof broadcast), SF_TRUE);
    SF_CUES_VAR(2) cues{};
    cues.cue_count = 2;
    cues.cue_points[0].indx = 1;
    cues.cue_points[0].position = 4800;
    cues.cue_points[0].sample_offset = 4800;
    cues.cue_points[0].fcc_chunk = 0x61746164;  // "data"
    cues.cue_points[1] = cues.cue_points[0];
    cues.cue_points[1].indx = 2;
    cues.cue_points[1].position = cues.cue_points[1].sample_offset = 9600;
    ASSERT_EQ(sf_command(handle, SFC_SET_CUE, &cues, sizeof cues), SF_TRUE);
    SF_INSTRUMENT instrument{};
    instrument.basenote = 62;
    instrument.velocity_hi = 127;
    instrument.key_hi = 127;
    ASSERT_EQ(sf_command(handle, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
    sf_writef_double(handle, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(handle);
    std::string wav = fileContents(folder / "take.wav");
    const std::string ixml = "<BWFXML></BWFXML>";
    wav += "iXML" + littleEndian(static_cast<std::uint32_t>(ixml.size())) + ixml + '\0';
    wav.replace(4, 4, littleEndian(static_cast<std::uint32_t>(wav.size() - 8)));
    std::ofstream(folder / "take.wav", std::ios::binary) << wav;

    const ProgramRun toWav = render({"--report", "none"}, "take.wav", "take-out.wav");
    ASSERT_EQ(toWav.exitCode, 0) << toWav.err;
    EXPECT_NE(
        toWav.err.find("note: '" + file("take.wav") + "' -> '" + file("take-out.wav") + "': not copied: chunk iXML\n"),
        std::string::npos)
        << toWav.err;
    handle = sf_open((folder / "take-out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(handle, nullptr);
    SF_BROADCAST_INFO copied{};
    ASSERT_EQ(sf_command(handle, SFC_GET_BROADCAST_INFO, &copied, sizeof copied), SF_TRUE);
    EXPECT_STREQ(copied.description, "Take 7 on the hill");
    EXPECT_STREQ(copied.originator, "Field recorder");
    EXPECT_EQ(copied.time_reference_low, 123456u);
    SF_CUES_VAR(2) copiedCues{};
    ASSERT_EQ(sf_command(handle, SFC_GET_CUE, &copiedCues, sizeof copiedCues), SF_TRUE);
    ASSERT_EQ(copiedCues.cue_count, 2u);
    EXPECT_EQ(copiedCues.cue_points[1].sample_offset, 9600u);
    SF_INSTRUMENT copiedInstrument{};
    ASSERT_EQ(sf_command(handle, SFC_GET_INSTRUMENT, &copiedInstrument, sizeof copiedInstrument), SF_TRUE);
    EXPECT_EQ(copiedInstrument.basenote, 62);
    sf_close(handle);

    // FLAC keeps none of the three: one note names them with the chunk.
    const ProgramRun toFlac = render({"--report", "none"}, "take.wav", "take.flac");
    ASSERT_EQ(toFlac.exitCode, 0) << toFlac.err;
    EXPECT_NE(toFlac.err.find("not copied: chunk iXML, the broadcast extension"), std::string::npos) << toFlac.err;
    EXPECT_EQ(std::count(toFlac.err.begin(), toFlac.err.end(), '\n'), 1) << toFlac.err;

    std::ofstream(folder / "pictured.flac", std::ios::binary)
        << flacWithPictureAndTags(fileContents(folder / "take.flac"));
    const ProgramRun fromFlac = render({"--report", "none"}, "pictured.flac", "pictured-out.flac");
    ASSERT_EQ(fromFlac.exitCode, 0) << fromFlac.err;
    EXPECT_NE(fromFlac.err.find("not copied: tag ALBUMARTIST, a picture\n"), std::string::npos) << fromFlac.err;
    EXPECT_EQ(textField(folder / "pictured-out.flac", SF_STR_TITLE), "On the Hill");

    const ProgramRun quiet = render({"-q"}, "pictured.flac", "quiet.flac");
    EXPECT_EQ(quiet.err, "") << "the note is a note: --quiet drops it";
}

TEST_F(RenderOutput, TheLoudnessOfASineOfKnownLevelIsReportedAsTheEbuDefinitionGivesIt) {
    // A 997 Hz sine at -23 dBFS in both channels measures -23 LUFS, has no
    // loudness range and a true peak at its amplitude; a mono file is heard
    // on both loudspeakers and measures the same. The meter plug-in halves
    // its input (-6.02 dB) and shows that gain on its meter.
    const double amplitude = std::pow(10.0, -23.0 / 20.0);
    const struct {
        int channels;
        const char* plugin;
        double outputLufs;
        bool hasMeter;
    } cases[] = {
        {2, QUORVAL_PLUGIN_PATH, -23.0, false},
        {1, FAKE_METER_PATH, -23.0 - 20.0 * std::log10(2.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        // Each case overwrites sine.wav, so the mono version is left for the text report at the
        // end. Six seconds leave room for the 3-second windows from which loudness range is taken.
        writeAudio(folder / "sine.wav", sine(c.channels, 48000, 6.0, amplitude, 997.0),
                   SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        std::vector<std::string> options{"--plugin", c.plugin, "--report", "json"};
        // Process belongs to the plug-in under test; Off makes it pass the sine unchanged, so
        // input and output loudness must agree.
        if (!c.hasMeter) {
            options.insert(options.end(), {"--param", "Process=Off"});
        }
        const ProgramRun run = render(options, "sine.wav", "sine-out.wav");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        // Each channel of a sine has half its squared amplitude as power, and two channels add up
        // to the whole. The weighting filter's gain at 997 Hz cancels the constant in the formula,
        // which leaves the amplitude's own -23.
        EXPECT_NEAR(jsonNumber(run.out, "input", "integrated_lufs"), -23.0, 0.1);
        EXPECT_NEAR(jsonNumber(run.out, "input", "loudness_range_lu"), 0.0, 0.1);
        EXPECT_NEAR(jsonNumber(run.out, "input", "true_peak_dbtp"), -23.0, 0.1);
        EXPECT_NEAR(jsonNumber(run.out, "output", "integrated_lufs"), c.outputLufs, 0.1);
        if (c.hasMeter) {
            // Halving is 20 log10(2) = 6.02 dB, reported as a positive reduction. The gain is
            // constant, so maximum and average agree.
            EXPECT_NEAR(jsonNumber(run.out, "gain_reduction_db", "max"), 6.02, 0.01);
            EXPECT_NEAR(jsonNumber(run.out, "gain_reduction_db", "average"), 6.02, 0.01);
        } else {
            // Off: once the needle has swung in from full scale, no reduction.
            EXPECT_LT(jsonNumber(run.out, "gain_reduction_db", "max"), 0.05);
        }
    }
    const ProgramRun text = render({"--plugin", FAKE_METER_PATH}, "sine.wav", "sine-text.wav");
    // The same figures rounded to one decimal: -23 - 6.02 = -29.02 is printed as -29.0.
    EXPECT_NE(text.out.find("-23.0 LUFS in, -29.0 LUFS out"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("6.0 dB at most, 6.0 dB on average"), std::string::npos) << text.out;
}

}  // namespace
