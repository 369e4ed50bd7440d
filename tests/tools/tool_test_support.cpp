#include "tests/tools/tool_test_support.h"

#include "tests/support/argument_vector.h"

#include <sndfile.h>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X in place, so the pattern must be a writable string, and
    // afterwards it holds the name of the folder created.
    std::string pattern = (fs::temp_directory_path() / "quorval-tools-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports a failed removal instead of throwing, which would end
    // the program if it left a destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::vector<std::string> ScratchFolder::fileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator has no fixed order; sorting lets tests compare the result with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TestAudio makeTestAudio(int channels, int sampleRate, double seconds) {
    TestAudio audio{channels, sampleRate, 0, {}};
    // The cast drops a partial frame: 0.25 s at 44100 Hz gives 11025 frames, and 0.00001 s gives
    // none.
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    audio.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // fmod restarts the decay every quarter second: the envelope starts at 1 and falls to
        // about exp(-3) = 0.05 just before the next burst.
        const double burst = std::exp(-std::fmod(t, 0.25) * 12.0);
        for (int channel = 0; channel < channels; ++channel) {
            // Channels get different pitches, 220 Hz for the first and 440 Hz for the second, so
            // swapped or mixed channels show up in the samples.
            const double frequency = 220.0 * (channel + 1);
            audio.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
                0.8 * burst * std::sin(2.0 * std::numbers::pi * frequency * t);
        }
    }
    return audio;
}

// The file's format comes from the argument; the format stored in the audio is not consulted, and
// makeTestAudio leaves it 0.
void writeAudio(const fs::path& file, const TestAudio& audio, int format) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = format;
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    if (handle == nullptr) {
        throw std::runtime_error("cannot write test file " + file.string() + ": " + sf_strerror(nullptr));
    }
    sf_writef_double(handle, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(handle);
}

TestAudio readAudio(const fs::path& file) {
    // libsndfile wants the format field zeroed before opening for reading, except for raw files,
    // and fills in the rest itself.
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr) {
        throw std::runtime_error("cannot read " + file.string() + ": " + sf_strerror(nullptr));
    }
    TestAudio audio{info.channels, info.samplerate, info.format, {}};
    // Read to the end: a file written into a pipe has no length in its header.
    std::vector<double> block(4096 * static_cast<std::size_t>(info.channels));
    // Counts are in frames, so the copied length is multiplied by the channels. A file of 10000
    // frames arrives as 4096, 4096 and 1808, then 0 ends the loop.
    for (sf_count_t got; (got = sf_readf_double(handle, block.data(), 4096)) > 0;) {
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    sf_close(handle);
    return audio;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileContents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

namespace {
std::vector<std::string> rendererWords(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{QUORVAL_RENDER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}
}  // namespace

int exitCodeOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramRun runRendererThroughPipes(const std::vector<std::string>& arguments, const std::string& input) {
    const ScratchFolder captured;
    const fs::path errFile = captured / "stderr";
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    std::vector<std::string> words = rendererWords(arguments);
    std::vector<char*> argv = argumentVector(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // File actions run in the order they were added, so these closes must follow the dup2 calls.
    // If the child kept the write end of its own input pipe, it would never see the end of that
    // input.
    for (const int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        posix_spawn_file_actions_addclose(&actions, end);
    }
    // Standard error goes to a file, so no third pipe has to be drained while the child runs.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The test ignores SIGPIPE (a renderer that stops reading must not end
    // the test); the renderer starts with the default.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent gives up the child's ends. While it held the write end of the output pipe, the
    // read loop below would never see an end of file.
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        throw std::runtime_error("cannot start " + words[0]);
    }
    // Written from a thread of its own, so that neither pipe can fill up
    // while the other waits.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t written = write(toChild[1], input.data() + done, input.size() - done);
            if (written <= 0) {
                break;  // the renderer stopped reading
            }
            done += static_cast<std::size_t>(written);
        }
        // Closing the last write end tells the renderer that its input is complete. This also
        // happens after an early break and for empty input.
        close(toChild[1]);
    });
    ProgramRun run;
    char buffer[65536];
    for (ssize_t got; (got = read(fromChild[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    close(fromChild[0]);
    // The thread uses the input and the pipe array by reference, so it must finish before this
    // function returns.
    writer.join();
    // Once the child has been waited for, its standard error file is complete and can be read.
    run.exitCode = exitCodeOf(child);
    run.err = fileContents(errFile);
    return run;
}

bool pseudoTerminalAvailable() {
    int terminal = -1;
    int screen = -1;
    if (openpty(&screen, &terminal, nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    close(terminal);
    close(screen);
    return true;
}

ProgramRun runRendererOnTerminal(const std::vector<std::string>& arguments) {
    int terminal = -1;
    int screen = -1;
    if (openpty(&screen, &terminal, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    std::vector<std::string> words = rendererWords(arguments);
    std::vector<char*> argv = argumentVector(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, terminal, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, terminal, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, terminal, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, terminal);
    posix_spawn_file_actions_addclose(&actions, screen);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(terminal);
    if (spawned != 0) {
        close(screen);
        throw std::runtime_error("cannot start " + words[0]);
    }
    // Read while the renderer writes, or it would wait on a full terminal;
    // the read fails once the renderer has closed its side.
    ProgramRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(screen, buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    close(screen);
    run.exitCode = exitCodeOf(child);
    return run;
}

std::string textField(const fs::path& file, int kind) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr) {
        throw std::runtime_error("cannot read " + file.string() + ": " + sf_strerror(nullptr));
    }
    const char* text = sf_get_string(handle, kind);
    // The text belongs to the open handle, so it is copied before sf_close.
    std::string field = text != nullptr ? text : "";
    sf_close(handle);
    return field;
}

pid_t startRenderer(const std::vector<std::string>& arguments, const fs::path& outFile, const fs::path& errFile) {
    std::vector<std::string> words = rendererWords(arguments);
    std::vector<char*> argv = argumentVector(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

ProgramRun runRenderer(const std::vector<std::string>& arguments) {
    const ScratchFolder captured;
    const fs::path outFile = captured / "stdout";
    const fs::path errFile = captured / "stderr";

    const pid_t child = startRenderer(arguments, outFile, errFile);
    if (child == -1) {
        throw std::runtime_error("cannot start " QUORVAL_RENDER_PATH);
    }
    ProgramRun run;
    run.exitCode = exitCodeOf(child);
    run.out = fileContents(outFile);
    run.err = fileContents(errFile);
    return run;
}
