// What the tool tests share: a scratch folder per test, small audio files
// written and read with libsndfile, and running the renderer as a user does.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }
    std::vector<std::string> fileNames() const;  // sorted, hidden files included

private:
    std::filesystem::path folder;
};

struct TestAudio {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
    std::vector<double> samples;  // interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// A decaying tone burst every quarter second, loud enough to be compressed.
TestAudio makeTestAudio(int channels, int sampleRate, double seconds);
void writeAudio(const std::filesystem::path& file, const TestAudio& audio, int format);
TestAudio readAudio(const std::filesystem::path& file);

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts quorval-render with these arguments, without a shell, standard
// output and error written into the two files; the child's id, or -1 when
// it did not start.
pid_t startRenderer(const std::vector<std::string>& arguments, const std::filesystem::path& outFile,
                    const std::filesystem::path& errFile);

// Waits for a child: its exit code, or 128 + the signal that ended it.
int exitCodeOf(pid_t child);

// Runs quorval-render with these arguments, without a shell.
ProgramRun runRenderer(const std::vector<std::string>& arguments);

// The same with standard input and output on pipes: `input` is written
// into the one, `out` is what came out of the other.
ProgramRun runRendererThroughPipes(const std::vector<std::string>& arguments, const std::string& input);

// The same with standard input, output and error on a terminal (a
// pseudo-terminal): `out` is everything the terminal showed.
ProgramRun runRendererOnTerminal(const std::vector<std::string>& arguments);

// Whether a pseudo-terminal can be opened here (a container may have no /dev/pts).
bool pseudoTerminalAvailable();

// A text field of a sound file (SF_STR_TITLE, ...), empty when missing.
std::string textField(const std::filesystem::path& file, int kind);

std::string fileContents(const std::filesystem::path& file);
