// quorval-render on pipes and on batches of files.
#include "tests/tools/tool_test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the renderer through pipes, on batches of files and on a terminal, where the route of the
// audio and messages matters more than the sound. Each route is held to a plain file-to-file run:
// the decoded samples must be identical, which also needs repeatable dither. Bytes caught from
// standard output are saved by audioOf() and then decoded like a normal file. Refused runs must
// name the reason and leave no output behind.
class RenderStreams : public ::testing::Test {
protected:
    ScratchFolder folder;

    std::string file(const std::string& name) const { return (folder / name).string(); }

    TestAudio audioOf(const std::string& bytes, const std::string& name) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before readAudio opens the file. Binary mode keeps them unchanged.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return readAudio(folder / name);
    }
};

TEST_F(RenderStreams, StandardInputAndOutputCarryTheSameRenderAsFiles) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.4), SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    const std::string input = fileContents(folder / "in.wav");
    // Every output has dither of its own; one seed for all makes them comparable.
    ASSERT_EQ(runRenderer({"--dither-seed", "7", file("in.wav"), file("by-file.au")}).exitCode, 0);
    const TestAudio byFile = readAudio(folder / "by-file.au");

    const ProgramRun throughPipes = runRendererThroughPipes({"--dither-seed", "7", "--type", "au", "-", "-"}, input);
    ASSERT_EQ(throughPipes.exitCode, 0) << throughPipes.err;
    const TestAudio piped = audioOf(throughPipes.out, "piped.au");
    EXPECT_EQ(piped.format, SF_FORMAT_AU | SF_FORMAT_PCM_24) << "the input's encoding is kept";
    EXPECT_EQ(piped.samples, byFile.samples);
    EXPECT_NE(throughPipes.err.find("integrated loudness"), std::string::npos)
        << "with audio on standard output the report goes to standard error";

    const ProgramRun fromPipe = runRendererThroughPipes({"--dither-seed", "7", "-", file("from-pipe.flac")}, input);
    ASSERT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(readAudio(folder / "from-pipe.flac").samples, byFile.samples);

    const ProgramRun toPipe =
        runRendererThroughPipes({"--dither-seed", "7", "--report", "none", "--type", "flac", file("in.wav"), "-"}, "");
    ASSERT_EQ(toPipe.exitCode, 0) << toPipe.err;
    EXPECT_EQ(audioOf(toPipe.out, "to-pipe.flac").samples, byFile.samples);
}

TEST_F(RenderStreams, FormatsThatCannotStreamAreRefusedClearly) {
    writeAudio(folder / "in.wav", makeTestAudio(2, 44100, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeAudio(folder / "in.flac", makeTestAudio(2, 44100, 0.2), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeAudio(folder / "in.caf", makeTestAudio(2, 44100, 0.2), SF_FORMAT_CAF | SF_FORMAT_PCM_16);
    writeAudio(folder / "in.rf64", makeTestAudio(2, 44100, 0.2), SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
    const struct {
        std::vector<std::string> arguments;
        const char* input;
        const char* expected;
    } cases[] = {
        {{file("in.wav"), "-"}, "", "cannot write this format into a pipe"},
        {{"--type", "caf", file("in.wav"), "-"}, "", "cannot write this format into a pipe"},
        {{"--type", "aiff", file("in.wav"), "-"}, "", "cannot write this format into a pipe"},
        {{"-", file("out.wav")}, "in.caf", "standard input gave no audio frames"},
        {{"-", file("out.wav")}, "in.rf64", "cannot read RF64 from standard input"},
        {{"-", file("out.wav")}, "in.flac", "cannot read standard input"},
        {{"-", file("out.wav")}, nullptr, "cannot read standard input"},
        {{"--type", "xyz", file("in.wav"), "-"}, "", "unknown output type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string input = c.input == nullptr ? "" : (*c.input ? fileContents(folder / c.input) : "");
        const ProgramRun run = runRendererThroughPipes(c.arguments, input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out.size(), 0u) << "not a byte of a header before the refusal";
        EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
    }
}

// The bad file is second of four, so the good files listed after it show that one failure does not
// stop the batch. The exit code is still 1, and the summary gives the count.
TEST_F(RenderStreams, ABatchRendersEveryGoodFileAndReportsTheBadOne) {
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_directories(folder / "more");
    writeAudio(folder / "a.wav", makeTestAudio(2, 44100, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeAudio(folder / "more" / "b.flac", makeTestAudio(1, 48000, 0.3), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    writeAudio(folder / "c.aiff", makeTestAudio(2, 96000, 0.3), SF_FORMAT_AIFF | SF_FORMAT_FLOAT);
    std::ofstream(folder / "bad.wav") << "not audio at all";
    const std::vector<std::string> program{"--program", "Make it Pump", "--param", "Ratio=4:1"};

    std::vector<std::string> batch = program;
    // The outputs take the inputs' file names without their folders: more/b.flac becomes
    // out/b.flac.
    batch.insert(batch.end(), {"--jobs", "2", "--report", "json", "--output-dir", file("out"), file("a.wav"),
                               file("bad.wav"), file("more/b.flac"), file("c.aiff")});
    const ProgramRun run = runRenderer(batch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("bad.wav"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 of 4 files failed"), std::string::npos) << run.err;
    // One JSON line for each input, the failed one included. With two jobs the files may finish in
    // another order, so the order of lines is not checked.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
    EXPECT_NE(run.out.find("\"error\""), std::string::npos) << run.out;

    // A second folder keeps the single renders, which have the same names, away from the batch
    // results.
    ScratchFolder single;
    for (const char* name : {"a.wav", "more/b.flac", "c.aiff"}) {
        SCOPED_TRACE(name);
        const std::string leaf = std::filesystem::path(name).filename().string();
        std::vector<std::string> alone = program;
        alone.insert(alone.end(), {file(name), (single / leaf).string()});
        ASSERT_EQ(runRenderer(alone).exitCode, 0);
        const TestAudio expected = readAudio(single / leaf);
        const TestAudio batched = readAudio(folder / "out" / leaf);
        EXPECT_EQ(batched.format, expected.format);
        // Exact equality shows that a file's result does not depend on which files are rendered
        // beside it or before it.
        EXPECT_EQ(batched.samples, expected.samples);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b.flac", "c.aiff"})) << "nothing for bad.wav, no temporary";
}

TEST_F(RenderStreams, AnInterruptedBatchKeepsAndNamesWhatItCompletedWithTheirReports) {
    // One file that renders at once, then an input that never comes: a
    // FIFO nobody writes, so the batch waits there until it is stopped.
    std::filesystem::create_directories(folder / "out");
    writeAudio(folder / "a.wav", makeTestAudio(2, 44100, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(mkfifo((folder / "b.wav").c_str(), 0600), 0);
    const pid_t child =
        startRenderer({"--jobs", "1", "--report", "json", "--output-dir", file("out"), file("a.wav"), file("b.wav")},
                      folder / "stdout", folder / "stderr");
    ASSERT_NE(child, -1);
    // The first report on standard output says the first file is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fileContents(folder / "stdout").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    const std::string err = fileContents(folder / "stderr");
    EXPECT_NE(err.find("interrupted; the unfinished outputs were removed, these were completed and kept:\n  '" +
                       file("out/a.wav") + "'"),
              std::string::npos)
        << err;
    const std::string reports = fileContents(folder / "stdout");
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1) << reports;
    EXPECT_EQ(readAudio(folder / "out" / "a.wav").frames(), 13230u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"a.wav"});
}

// These errors can be known from the arguments alone or from a look at the folders, so the valid
// a.wav must not be rendered either. In the first case both inputs would become out/a.wav, and one
// would overwrite the other.
TEST_F(RenderStreams, ABatchThatCannotStartIsRefusedBeforeAnyFile) {
    writeAudio(folder / "a.wav", makeTestAudio(2, 44100, 0.1), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::filesystem::create_directories(folder / "more");
    std::filesystem::create_directories(folder / "out");
    writeAudio(folder / "more" / "a.wav", makeTestAudio(2, 44100, 0.1), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{"--output-dir", file("out"), file("a.wav"), file("more/a.wav")}, "two inputs are named"},
        {{"--output-dir", file("missing"), file("a.wav")}, "does not exist"},
        {{"--output-dir", file("out"), "-"}, "standard input"},
        {{"--output-dir", file("out")}, "give the input files"},
        {{"--jobs", "0", "--output-dir", file("out"), file("a.wav")}, "--jobs"},
        {{"--output-dir", file("out"), "--plot", file("p.png"), file("a.wav")}, "--plot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ProgramRun run = runRenderer(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // The folder is shared by the cases, so it must still be empty after each one.
        EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));
    }
}

TEST_F(RenderStreams, OnATerminalTheProgressBarGivesWayToMessagesAndAudioIsRefused) {
    if (!pseudoTerminalAvailable()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here (no /dev/pts?); the terminal test needs one";
    }
    // Long enough for the bar; loud enough at Output 30 to clip and warn.
    writeAudio(folder / "long.wav", makeTestAudio(1, 8000, 40.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const ProgramRun run = runRendererOnTerminal(
        {"--report", "none", "--param", "Process=Clear", "--param", "Output=30", file("long.wav"), file("hot.wav")});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::size_t bar = run.out.rfind("rendering [");
    const std::size_t warning = run.out.find("quorval-render: warning: ");
    ASSERT_NE(bar, std::string::npos) << run.out;
    ASSERT_NE(warning, std::string::npos) << run.out;
    // The first warning (the low rate) comes before the bar; the last one,
    // clipping, after it, on a line the bar left blank.
    const std::size_t clipping = run.out.find("quorval-render: warning: ", bar);
    ASSERT_NE(clipping, std::string::npos) << run.out;
    const std::string between = run.out.substr(bar, clipping - bar);
    EXPECT_NE(between.find("100%"), std::string::npos) << between;
    const std::size_t lastReturn = between.rfind('\r');
    EXPECT_EQ(lastReturn, between.size() - 1) << "the message must start at the left edge";
    EXPECT_EQ(between.find_first_not_of(' ', between.rfind('\r', lastReturn - 1) + 1), lastReturn)
        << "the bar must be blanked out before the message";

    std::filesystem::create_directories(folder / "out");
    const ProgramRun batch = runRendererOnTerminal(
        {"--report", "none", "--jobs", "1", "--output-dir", file("out"), file("long.wav"), file("hot.wav")});
    EXPECT_EQ(batch.exitCode, 0) << batch.out;
    EXPECT_NE(batch.out.find("rendering: 1 of 2 files done, 0 in progress"), std::string::npos) << batch.out;
    EXPECT_NE(batch.out.find("rendering: 2 of 2 files done"), std::string::npos) << batch.out;
    const ProgramRun quiet =
        runRendererOnTerminal({"-q", "--jobs", "1", "--output-dir", file("out"), file("long.wav"), file("hot.wav")});
    EXPECT_EQ(quiet.out.find("rendering"), std::string::npos) << quiet.out;

    const ProgramRun toTerminal = runRendererOnTerminal({file("long.wav"), "-"});
    EXPECT_EQ(toTerminal.exitCode, 1);
    EXPECT_NE(toTerminal.out.find("standard output is a terminal"), std::string::npos) << toTerminal.out;
    const ProgramRun fromTerminal = runRendererOnTerminal({"-", file("from-terminal.wav")});
    EXPECT_EQ(fromTerminal.exitCode, 1);
    EXPECT_NE(fromTerminal.out.find("standard input is a terminal"), std::string::npos) << fromTerminal.out;
}

}  // namespace
