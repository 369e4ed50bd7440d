// quorval-render run as a user runs it, on small files made in the test.
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the renderer on small audio files and judges it by its exit code, its printed text and the
// samples it wrote. The fixture's render() makes one shared input on first use, runs the program
// and hands back the decoded output, so a test of settings renders several times and compares the
// results with this function. The ratio, program and time tests demand an exact match between two
// spellings and also a difference above 1e-3 from another setting, so an option that is ignored by
// both renders cannot pass. Tests of errors, listings and warnings call runRenderer directly.
double largestDifference(const TestAudio& a, const TestAudio& b) {
    EXPECT_EQ(a.samples.size(), b.samples.size());
    double largest = 0.0;
    // Stops at the shorter length, so a size mismatch is reported by the check above without
    // reading past the end of either vector.
    for (std::size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i) {
        largest = std::max(largest, std::fabs(a.samples[i] - b.samples[i]));
    }
    return largest;
}

// GoogleTest builds a new fixture object for each test, so files made by one test do not serve as
// input to another.
class RenderCommand : public ::testing::Test {
protected:
    ScratchFolder folder;

    std::string file(const std::string& name) const { return (folder / name).string(); }

    // Renders in.wav (stereo, 44.1 kHz, made once) with extra arguments.
    TestAudio render(const std::string& output, std::vector<std::string> arguments) {
        // A test that wrote its own in.wav first keeps it. The float encoding matters: without
        // --encoding the output keeps it, so comparisons of two renders are not blurred by integer
        // rounding.
        if (!std::filesystem::exists(folder / "in.wav")) {
            writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.5), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        }
        // The two paths go last, input before output; only their order tells the program which is
        // which.
        arguments.push_back(file("in.wav"));
        arguments.push_back(file(output));
        const ProgramRun run = runRenderer(arguments);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so does
        // not compile in a function that returns TestAudio.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readAudio(folder / output);
    }
};

// Each case changes container, rate, channel count and options together. With no --encoding the
// expected encoding is the input's, so 24-bit AIFF becomes 24-bit FLAC; the last case overrides it
// and turns float into 16-bit. The upper-case .AIF also checks that the extension is matched
// without regard to case.
TEST_F(RenderCommand, RoundTripsKeepChannelsRateLengthAndTheInputsEncoding) {
    const struct {
        int channels;
        int sampleRate;
        const char* input;
        int inputFormat;
        const char* output;
        std::vector<std::string> options;
        int expectedFormat;
    } cases[] = {
        {2, 44100, "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "a-out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {1,
         48000,
         "b.aiff",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
         "b-out.flac",
         {"--block", "100"},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {2,
         96000,
         "c.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
         "c-out.AIF",
         {"--precision", "64"},
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {1,
         22050,
         "d.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "d-out.wav",
         {"--encoding", "pcm16", "--block", "1"},
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const TestAudio input = makeTestAudio(c.channels, c.sampleRate, 0.3);
        writeAudio(folder / c.input, input, c.inputFormat);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(file(c.input));
        arguments.push_back(file(c.output));
        const ProgramRun run = runRenderer(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const TestAudio output = readAudio(folder / c.output);
        EXPECT_EQ(output.channels, c.channels);
        EXPECT_EQ(output.sampleRate, c.sampleRate);
        EXPECT_EQ(output.frames(), input.frames());
        EXPECT_EQ(output.format, c.expectedFormat);
        // Picks the sample of largest magnitude, whichever its sign: of 0.2 and -0.3 it takes
        // -0.3, and the outer fabs makes that 0.3. A silent file of the right shape would pass the
        // checks above but fail this one.
        const double loudest =
            std::fabs(*std::max_element(output.samples.begin(), output.samples.end(),
                                        [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_GT(loudest, 0.05) << "the plug-in's output is missing";
    }
    const std::vector<std::string> names = folder.fileNames();
    // Only names that begin with a dot count as leftovers here, and the check runs once, after all
    // the cases have written into the same folder.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.front() == '.'; }), 0)
        << "a temporary file was left behind";
}

// Every case must fail by itself, so each one has a single thing wrong and otherwise uses the good
// in.wav and out.wav.
TEST_F(RenderCommand, BadInputGivesOneLineNonZeroAndTouchesNoFile) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    writeAudio(folder / "three.wav", makeTestAudio(3, 44100, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::ofstream(folder / "notes.wav") << "not audio at all";
    // A valid file with zero frames, which has to be told apart from notes.wav, which is not
    // audio.
    writeAudio(folder / "empty.wav", makeTestAudio(1, 8000, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The output already exists with known text, so a run that opens or replaces it before finding
    // the error is caught by the content check below.
    std::ofstream(folder / "out.wav") << "precious";
    const std::string in = file("in.wav");
    const std::string out = file("out.wav");
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{file("nothing.wav"), out}, "no such file"},
        {{file("notes.wav"), out}, "cannot read"},
        {{file("three.wav"), out}, "3 channels"},
        {{file("empty.wav"), out}, "no audio frames"},
        {{"--program", "Make it Pumpkin", in, out}, "unknown program"},
        {{"--program", "99", in, out}, "no program 99"},
        {{"--param", "Attack=1", in, out}, "unknown parameter"},
        {{"--param", "Time=11", in, out}, "goes from 0.00 to 10.00"},
        {{"--param", "Time=-0.5", in, out}, "out of range"},
        {{"--value", "Time=1.5", in, out}, "from 0 to 1"},
        {{"--value", "Time=high", in, out}, "from 0 to 1"},
        {{"--param", "Ratio=5:1", in, out}, "not a value of \"Ratio\""},
        {{"--param", "Ratio", in, out}, "NAME=VALUE"},
        {{in, in}, "is the input"},
        {{in, file("sub/../in.wav")}, "is the input"},
        {{"--block", "0", in, out}, "--block"},
        {{"--block", "10000000", in, out}, "--block"},
        {{"--block", "many", in, out}, "whole number"},
        {{"--precision", "48", in, out}, "--precision"},
        {{in, file("out.xyz")}, "extension"},
        {{"--encoding", "pcm8", in, out}, "use --encoding pcmu8 pcm16"},
        {{"--encoding", "pcm12", in, out}, "--encoding is one of"},
        {{"--encoding", "float", in, file("out.flac")}, "FLAC"},
        {{in, file("missing-folder/out.wav")}, "does not exist"},
        {{"--plugin", file("nope.so"), in, out}, "no such file"},
        {{"--frobnicate", in, out}, "unknown option"},
        {{in}, "give an input and an output"},
    };
    // The folder must exist for sub/../in.wav to resolve to in.wav. It is made before the listing
    // is taken, so that it belongs to the expected state.
    std::filesystem::create_directory(folder / "sub");
    const std::vector<std::string> before = folder.fileNames();
    for (const auto& c : cases) {
        // The arguments form the trace, because some expected texts occur in more than one case
        // and would not tell which one failed.
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + " ";
        }
        SCOPED_TRACE(shown);
        const ProgramRun run = runRenderer(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // Exactly one newline means one complete line: a usage text or a second message after the
        // first would fail.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Comparing the whole listing catches a new file of whatever name, including a temporary
        // one.
        EXPECT_EQ(folder.fileNames(), before);
        EXPECT_EQ(fileContents(folder / "out.wav"), "precious");
    }
}

TEST_F(RenderCommand, ADamagedInputIsNamedWithWhatIsMissingAndStrictFailsIt) {
    // Eight seconds each, cut to a quarter; and a header that claims more than
    // the file holds.
    const struct {
        const char* input;
        int format;
    } cases[] = {
        {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {"cut.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {"cut.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24},
    };
    std::ofstream(folder / "out.wav") << "precious";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        writeAudio(folder / "whole", makeTestAudio(2, 44100, 8.0), c.format);
        const std::string whole = fileContents(folder / "whole");
        std::ofstream(folder / c.input, std::ios::binary) << whole.substr(0, whole.size() / 4);

        const ProgramRun run = runRenderer({"--report", "none", file(c.input), file("rendered.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("warning: '" + file(c.input) + "' is cut short or its header is wrong: "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(" of the 8.0 s it declares are missing"), std::string::npos) << run.err;
        EXPECT_LT(readAudio(folder / "rendered.wav").frames(), 44100u * 3);

        const ProgramRun strict = runRenderer({"--strict", "--report", "none", file(c.input), file("out.wav")});
        EXPECT_EQ(strict.exitCode, 1);
        EXPECT_NE(strict.err.find("--strict: no output written"), std::string::npos) << strict.err;
        EXPECT_EQ(fileContents(folder / "out.wav"), "precious");
    }
    const ProgramRun whole = runRenderer({"--strict", "--report", "none", file("whole"), file("whole.wav")});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err.find("warning"), std::string::npos) << whole.err;
}

TEST_F(RenderCommand, AFaultOfTheCommandLineExitsTwoAndAFaultOfTheFilesOne) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string in = file("in.wav");
    const std::string out = file("out.wav");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"--param", "Ratio", in, out}, 2},      // no value at all
        {{"--param", "Time=11", in, out}, 2},    // a value the parameter has not
        {{"--param", "Ratio=5:1", in, out}, 2},  // a text it does not show
        {{"--value", "Time=1.5", in, out}, 2},   // beyond 0 to 1
        {{"--param", "Attack=1", in, out}, 2},   // a parameter it has not
        {{"--program", "Make it Pumpkin", in, out}, 2},
        {{"--program", "99", in, out}, 2},
        {{"--frobnicate", in, out}, 2},
        {{file("nothing.wav"), out}, 1},  // the files are at fault
        {{"--plugin", file("nope.so"), in, out}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        const ProgramRun run = runRenderer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(RenderCommand, QuietLeavesOnlyWarningsAndDoubleDashEndsTheOptions) {
    writeAudio(folder / "-take.wav", makeTestAudio(2, 44100, 0.3), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ProgramRun quiet = runRenderer({"-q", "--param", "Time=1.3", "--", file("-take.wav"), file("-out.wav")});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "") << "no note under --quiet";
    EXPECT_EQ(readAudio(folder / "-out.wav").frames(), 13230u);

    const ProgramRun hot = runRenderer({"--quiet", "--report", "json", "--encoding", "pcm16", "--param",
                                        "Process=Clear", "--param", "Output=30", file("-take.wav"), file("hot.wav")});
    ASSERT_EQ(hot.exitCode, 0) << hot.err;
    EXPECT_EQ(hot.out, "") << "--quiet wins over --report";
    EXPECT_NE(hot.err.find("warning: "), std::string::npos) << "warnings stay";

    const ProgramRun dash = runRenderer({file("-take.wav"), "--", file("after.wav")});
    EXPECT_EQ(dash.exitCode, 0) << dash.err;
    const ProgramRun option = runRenderer({"--", "--help"});
    EXPECT_NE(option.err.find("give an input and an output"), std::string::npos) << "after --, --help is a file";
}

TEST_F(RenderCommand, JsonStaysValidUtf8ForAFileNameThatIsNot) {
    const std::string odd = "take\xff\xc3(\xe2\x82.wav";  // a stray byte, and two cut-off sequences
    writeAudio(folder / odd, makeTestAudio(1, 44100, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ProgramRun run = runRenderer({"--report", "json", file(odd), file("caf\xc3\xa9.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_NE(run.out.find("take" + replacement + replacement + "(" + replacement + replacement + ".wav"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("caf\xc3\xa9.wav"), std::string::npos) << "valid UTF-8 stays as it is";
    EXPECT_EQ(run.out.find('\xff'), std::string::npos);
}

TEST_F(RenderCommand, ALossyInputIntoAContainerOfSamplesGetsFloatWithANote) {
    writeAudio(folder / "song.mp3", makeTestAudio(2, 44100, 1.0), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const struct {
        const char* output;
        int expected;
        bool noted;
    } cases[] = {
        {"song.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
        {"song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
        {"song-again.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ProgramRun run = runRenderer({"--report", "none", file("song.mp3"), file(c.output)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readAudio(folder / c.output).format, c.expected);
        EXPECT_EQ(run.err.find("is in a lossy encoding (mp3)") != std::string::npos, c.noted) << run.err;
    }
    const ProgramRun typed = runRenderer({"--report", "none", "--type", "flac", file("song.mp3"), file("typed.wav")});
    ASSERT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_NE(typed.err.find("warning: --type flac writes '" + file("typed.wav") +
                             "' in a format its extension does not name"),
              std::string::npos)
        << typed.err;
    EXPECT_EQ(readAudio(folder / "typed.wav").format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
}

// --list is run without input or output files. The second run sets a program and then one
// parameter, and the listing must show the program's ratio next to the overridden output value.
TEST_F(RenderCommand, ListShowsProgramsAndParametersAsTheChosenProgramSetsThem) {
    const ProgramRun plain = runRenderer({"--list"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    for (const char* expected : {"Default", "Bus Comp 1", "Ratio", "3:1", "Compression"}) {
        EXPECT_NE(plain.out.find(expected), std::string::npos) << expected << "\n" << plain.out;
    }
    const ProgramRun pump = runRenderer({"--program", "Make it Pump", "--param", "Output=6.00", "--list"});
    ASSERT_EQ(pump.exitCode, 0) << pump.err;
    EXPECT_NE(pump.out.find("2:1"), std::string::npos) << pump.out;
    EXPECT_NE(pump.out.find("6.00"), std::string::npos) << pump.out;
}

// The left side gives the text shown to the user, the right side the position from 0 to 1: 4:1
// sits at two thirds and Clear at one half. Equality is exact, so both must reach the same
// internal value.
TEST_F(RenderCommand, ADisplayTextRendersLikeItsNormalisedValue) {
    const TestAudio byText = render("text.wav", {"--param", "Ratio=4:1", "--param", "Process=Clear"});
    const TestAudio byValue = render("value.wav", {"--value", "Ratio=0.6666667", "--value", "Process=0.5"});
    const TestAudio unchanged = render("default.wav", {});
    EXPECT_EQ(largestDifference(byText, byValue), 0.0);
    // Without this, two renders that both ignored their options would match and pass.
    EXPECT_GT(largestDifference(byText, unchanged), 1e-3);
}

// The name is given in lower case although the listing test spells it Make it Pump, so this also
// checks that case does not matter.
TEST_F(RenderCommand, AProgramByNameRendersLikeTheSameProgramByIndex) {
    const TestAudio byName = render("name.wav", {"--program", "make it pump"});
    const TestAudio byIndex = render("index.wav", {"--program", "14"});
    const TestAudio unchanged = render("default.wav", {"--program", "Default"});
    EXPECT_EQ(largestDifference(byName, byIndex), 0.0);
    EXPECT_GT(largestDifference(byName, unchanged), 1e-3);
}

// The files stay float like in.wav. In 16 bits one step is about 3.1e-5, already more than the
// 1e-5 allowed here, and rounding would hide the difference being measured.
TEST_F(RenderCommand, SixtyFourAndThirtyTwoBitProcessingAgreeToFloatPrecision) {
    const TestAudio single = render("32.wav", {"--precision", "32", "--program", "FastLim"});
    const TestAudio twice = render("64.wav", {"--precision", "64", "--program", "FastLim"});
    EXPECT_LT(largestDifference(single, twice), 1e-5);
}

TEST_F(RenderCommand, APlotIsWrittenBesideTheAudio) {
    render("out.wav", {"--plot", file("levels.png")});
    const std::string png = fileContents(folder / "levels.png");
    ASSERT_GT(png.size(), 1000u);
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1. The
    // size check above also keeps substr within the string.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(RenderCommand, TheDemoSignalIsWrittenOnRequest) {
    const ProgramRun run = runRenderer({"--generate-demo", file("demo.flac")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TestAudio demo = readAudio(folder / "demo.flac");
    EXPECT_EQ(demo.channels, 2);
    EXPECT_GT(demo.frames(), 44100u);
}

// Time=1 could be read as the display value 1.00 or as the end of the 0 to 1 range, which is
// 10.00. The first reading is required, and the render at 10.00 proves that the two differ audibly
// in the samples.
TEST_F(RenderCommand, AWholeNumberMeansItsDisplayStepAndANumberBetweenStepsIsMovedWithANote) {
    const TestAudio whole = render("whole.wav", {"--param", "Time=1"});
    const TestAudio shown = render("shown.wav", {"--param", "Time=1.00"});
    const TestAudio middle = render("middle.wav", {"--value", "Time=0.1"});  // the middle of step 1.00
    const TestAudio ten = render("ten.wav", {"--value", "Time=1"});          // 10.00
    EXPECT_EQ(largestDifference(whole, shown), 0.0);
    EXPECT_EQ(largestDifference(whole, middle), 0.0);
    EXPECT_GT(largestDifference(whole, ten), 1e-3);

    // Writes the same signal that render() made, so between.wav and step.wav below still come from
    // equal input.
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.5), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ProgramRun between = runRenderer({"--param", "Time=1.3", file("in.wav"), file("between.wav")});
    ASSERT_EQ(between.exitCode, 0) << between.err;
    // 1.3 is 0.2 from 1.50 and 0.3 from 1.00, so it moves up. The run succeeds and says on
    // standard error what it used.
    EXPECT_NE(between.err.find("note: Time=1.3 lies between display steps; using the nearest, 1.50"), std::string::npos)
        << between.err;
    EXPECT_EQ(largestDifference(readAudio(folder / "between.wav"), render("step.wav", {"--param", "Time=1.50"})), 0.0);
}

// The cases sit on both edges: 19999 warns and 20000 does not, so the lower limit belongs to the
// range, as does 200000 at the top.
TEST_F(RenderCommand, ARateOutsideTheEnginesRangeIsRenderedWithAWarning) {
    const struct {
        int sampleRate;
        bool warned;
    } cases[] = {{16000, true}, {19999, true}, {20000, false}, {200000, false}, {240000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        writeAudio(folder / "rate.wav", makeTestAudio(1, c.sampleRate, 0.1), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const ProgramRun run = runRenderer({"--report", "none", file("rate.wav"), file("rate-out.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Compares presence with the expected flag, so a missing warning and a needless one both
        // fail.
        EXPECT_EQ(run.err.find("warning: '" + file("rate.wav") + "' is at " + std::to_string(c.sampleRate) + " Hz") !=
                      std::string::npos,
                  c.warned)
            << run.err;
        EXPECT_EQ(readAudio(folder / "rate-out.wav").sampleRate, c.sampleRate);
    }
}

TEST_F(RenderCommand, VersionAndHelpNameWhatThisBuildCanDo) {
    const ProgramRun version = runRenderer({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("quorval-render 1.1.2\nlibsndfile-", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("libebur128-"), std::string::npos) << version.out;
    const ProgramRun help = runRenderer({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* listed : {"  .opus  opus", "  .flac  pcm8 pcm16 pcm24", "alac24", "  .mp3   mp3"}) {
        EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
    }
    // Pairs libsndfile accepts but cannot write, or writes and cannot read back.
    const std::string wavLine =
        help.out.substr(help.out.find("  .wav "), help.out.find("  .aif ") - help.out.find("  .wav "));
    EXPECT_EQ(wavLine.find("mp3"), std::string::npos) << wavLine;
    EXPECT_EQ(help.out.find("  .sd2"), std::string::npos) << help.out;
}

}  // namespace
