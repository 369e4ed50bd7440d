// What the renderer's loudness report costs: a 10-minute stereo 48 kHz
// float file rendered with the default report and with `--report none`,
// best of a few runs each, and the meters' own parts (libebur128's
// loudness, its true peak, our true peak) timed alone on the same signal.
// It prints figures; run it by hand, it is no test.
#include "tools/host/music_like_signal.h"
#include "tools/render/true_peak_meter.h"

#include <ebur128.h>
#include <sched.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
constexpr int kRate = 48000;
constexpr double kSeconds = 600.0;
constexpr int kRuns = 3;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> tenMinutes() {
    // The music-like signal repeated: the renderer's own demo material.
    const StereoSignal piece = makeMusicLikeSignal(kRate, 8.0);
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<double> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = piece.left[i % piece.frames()];
        interleaved[2 * i + 1] = piece.right[i % piece.frames()];
    }
    return interleaved;
}

struct RenderTime {
    double wall = 1e9;  // seconds, the best run's
    double cpu = 1e9;   // user and system time of all its threads
};

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

RenderTime renderSeconds(const std::vector<std::string>& arguments) {
    RenderTime best;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<std::string> words{QUORVAL_RENDER_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = childCpuSeconds();
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(child, &status, 0);
        const double elapsed = secondsSince(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the render failed\n");
            std::exit(1);
        }
        best.wall = std::min(best.wall, elapsed);
        best.cpu = std::min(best.cpu, childCpuSeconds() - cpuBefore);
    }
    return best;
}

double libraryMeterSeconds(const std::vector<double>& signal, int mode) {
    const auto start = std::chrono::steady_clock::now();
    ebur128_state* state = ebur128_init(2, kRate, mode);
    for (std::size_t frame = 0; frame < signal.size() / 2; frame += 512) {
        ebur128_add_frames_double(state, signal.data() + 2 * frame,
                                  std::min<std::size_t>(512, signal.size() / 2 - frame));
    }
    double value = 0.0;
    ebur128_loudness_global(state, &value);
    ebur128_destroy(&state);
    return secondsSince(start);
}

double ourTruePeakSeconds(const std::vector<double>& signal) {
    const auto start = std::chrono::steady_clock::now();
    TruePeakMeter meter(2, kRate);
    for (std::size_t frame = 0; frame < signal.size() / 2; frame += 512) {
        meter.add(signal.data() + 2 * frame,
                  static_cast<std::int64_t>(std::min<std::size_t>(512, signal.size() / 2 - frame)));
    }
    volatile double peak = meter.peak();
    (void)peak;
    return secondsSince(start);
}
}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("quorval-report-cost-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path input = folder / "ten-minutes.wav";
    const std::vector<double> signal = tenMinutes();
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(input.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return 1;
    }
    sf_writef_double(file, signal.data(), static_cast<sf_count_t>(signal.size() / 2));
    sf_close(file);

    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::printf("Render of 10 minutes of stereo 48 kHz float, best of %d, on %d processors:\n", kRuns,
                CPU_COUNT(&allowed));
    const std::string output = (folder / "out.wav").string();
    const RenderTime none = renderSeconds({"--report", "none", input.string(), output});
    const RenderTime report = renderSeconds({input.string(), output});
    std::printf("  --report none     %6.2f s   (CPU time of all threads %5.2f s)\n", none.wall, none.cpu);
    std::printf("  default report    %6.2f s   (CPU time of all threads %5.2f s)   %.2f x the time\n", report.wall,
                report.cpu, report.wall / none.wall);

    std::printf("One signal's meters alone, on the main thread:\n");
    std::printf("  libebur128 loudness and range   %6.2f s\n",
                libraryMeterSeconds(signal, EBUR128_MODE_I | EBUR128_MODE_LRA));
    std::printf("  libebur128 with its true peak   %6.2f s\n",
                libraryMeterSeconds(signal, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK));
    std::printf("  our true peak                   %6.2f s\n", ourTruePeakSeconds(signal));
    std::error_code ignored;
    if (std::getenv("QUORVAL_KEEP_BENCH_FILES") == nullptr) {
        fs::remove_all(folder, ignored);
    }
    return 0;
}
