// quorval-lv2-bench: nanoseconds per stereo frame for the LV2 build of KRV
// Quorval in every Process mode and Ratio step, and for the peer
// compressors' LV2 builds where they are installed, all loaded through
// lilv, at 44.1, 48 and 96 kHz with 64- and 512-frame blocks; last, our cost
// as a ratio to each peer's. As in quorval-bench, the plug-ins take turns a
// few thousand frames at a time over the same signal and every block counts
// with its best time over the passes.
// Usage: quorval-lv2-bench [--seconds S] [--passes N]
#include "bench/figure_rows.h"
#include "bench/lv2_bench_host.h"
#include "tools/host/music_like_signal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
constexpr double kSampleRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kBlockSizes[] = {64, 512};
constexpr int kTurnFrames = 4096;
constexpr const char* kModes[] = {"Off", "Clear", "Valve"};
constexpr const char* kRatios[] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};
constexpr int kDefaultRatio = 3;

struct Peer {
    const char* name;
    const char* uri;
};
constexpr Peer kPeers[] = {
    {"ZamCompX2", "urn:zamaudio:ZamCompX2"},
    {"LSP Compressor Stereo", "http://lsp-plug.in/plugins/lv2/compressor_stereo"},
    {"x42 Compressor stereo", "http://gareus.org/oss/lv2/darc#stereo"},
    {"ACE Compressor stereo", "urn:ardour:a-comp#stereo"},
};

struct Settings {
    double seconds = 1.0;
    int passes = 21;
};

Settings parseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            settings.seconds = std::atof(argv[++i]);
        } else if (argument == "--passes" && i + 1 < argc) {
            settings.passes = std::atoi(argv[++i]);
        } else {
            throw std::runtime_error("usage: quorval-lv2-bench [--seconds S] [--passes N]");
        }
    }
    if (!(settings.seconds >= 0.1 && settings.seconds <= 600.0) || settings.passes < 1 || settings.passes > 1000) {
        throw std::runtime_error("--seconds is 0.1 to 600 and --passes 1 to 1000");
    }
    return settings;
}

// A contender's settings on a fresh instance: ours by Process mode and
// Ratio step (the other controls at their defaults, the "Default" program);
// a peer at its defaults.
struct Contender {
    std::string title;
    const LilvPlugin* plugin;
    int mode = -1;  // -1: a peer
    int ratio = 0;
};

// One instance timed over the signal block by block.
class Lv2FrameCost {
public:
    Lv2FrameCost(std::unique_ptr<Lv2BenchInstance> plugin, const std::vector<float>& left,
                 const std::vector<float>& right, int block)
        : instance(std::move(plugin)), left(left), right(right), blockSize(block),
          bestPerBlock((left.size() + static_cast<std::size_t>(block) - 1) / static_cast<std::size_t>(block),
                       std::numeric_limits<double>::infinity()) {
        timeBlocks(0, bestPerBlock.size(), false);  // caches and denormals settle
    }
    std::size_t blocksPerTurn() const { return static_cast<std::size_t>(std::max(1, kTurnFrames / blockSize)); }
    void timeBlocks(std::size_t first, std::size_t count, bool keep = true) {
        const std::size_t end = std::min(bestPerBlock.size(), first + count);
        auto start = std::chrono::steady_clock::now();
        for (std::size_t index = first; index < end; ++index) {
            const std::size_t at = index * static_cast<std::size_t>(blockSize);
            const int frames =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), left.size() - at));
            instance->run(left.data() + at, right.data() + at, frames);
            const auto now = std::chrono::steady_clock::now();
            if (keep) {
                bestPerBlock[index] =
                    std::min(bestPerBlock[index], std::chrono::duration<double, std::nano>(now - start).count());
            }
            start = now;
        }
    }
    double nanosecondsPerFrame() const {
        double sum = 0.0;
        for (const double t : bestPerBlock) {
            sum += t;
        }
        return sum / static_cast<double>(left.size());
    }

private:
    std::unique_ptr<Lv2BenchInstance> instance;
    const std::vector<float>& left;
    const std::vector<float>& right;
    int blockSize;
    std::vector<double> bestPerBlock;
};

std::unique_ptr<Lv2BenchInstance> makeInstance(Lv2BenchWorld& world, const Contender& c, double rate, int block) {
    auto instance = std::make_unique<Lv2BenchInstance>(world, c.plugin, rate, block);
    if (c.mode >= 0) {
        instance->setControl("process", static_cast<float>(c.mode));
        instance->setControl("ratio", static_cast<float>(c.ratio));
    }
    return instance;
}

// Every contender at every rate and block size; at one rate all of them
// take their turns in the same moments.
std::vector<Row> measureAll(Lv2BenchWorld& world, const std::vector<Contender>& contenders, const Settings& settings) {
    const std::size_t columns = std::size(kSampleRates) * std::size(kBlockSizes);
    std::vector<Row> rows(contenders.size(), Row(columns));
    for (std::size_t r = 0; r < std::size(kSampleRates); ++r) {
        const StereoSignal signal = makeMusicLikeSignal(kSampleRates[r], settings.seconds);
        const std::vector<float> left(signal.left.begin(), signal.left.end());
        const std::vector<float> right(signal.right.begin(), signal.right.end());
        struct Timed {
            std::size_t contender, column;
            std::unique_ptr<Lv2FrameCost> cost;
        };
        std::vector<Timed> timed;
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            for (std::size_t b = 0; b < std::size(kBlockSizes); ++b) {
                timed.push_back(
                    {c, r * std::size(kBlockSizes) + b,
                     std::make_unique<Lv2FrameCost>(makeInstance(world, contenders[c], kSampleRates[r], kBlockSizes[b]),
                                                    left, right, kBlockSizes[b])});
            }
        }
        const std::size_t turns = (left.size() + kTurnFrames - 1) / kTurnFrames;
        for (int pass = 0; pass < settings.passes; ++pass) {
            for (std::size_t turn = 0; turn < turns; ++turn) {
                for (const Timed& entry : timed) {
                    entry.cost->timeBlocks(turn * entry.cost->blocksPerTurn(), entry.cost->blocksPerTurn());
                }
            }
        }
        for (const Timed& entry : timed) {
            rows[entry.contender][entry.column] = entry.cost->nanosecondsPerFrame();
        }
    }
    return rows;
}

void printHeader(const char* title) {
    std::printf("%-22s", "");
    for (const double rate : kSampleRates) {
        std::printf("%*d Hz", 2 * kCellWidth - 3, static_cast<int>(rate));
    }
    std::printf("\n%-22s", title);
    for (std::size_t i = 0; i < std::size(kSampleRates); ++i) {
        for (const int block : kBlockSizes) {
            std::printf("%*d", kCellWidth, block);
        }
    }
    std::printf("\n");
}

// Our bundle from this build first, then LV2_PATH or the folders hosts search.
void putOurBundleFirst() {
    const char* path = std::getenv("LV2_PATH");
    const char* home = std::getenv("HOME");
    std::string rest = path != nullptr ? path
                                       : (home != nullptr ? std::string(home) + "/.lv2:" : std::string()) +
                                             "/usr/local/lib/lv2:/usr/lib/lv2";
    setenv("LV2_PATH", (std::string(QUORVAL_LV2_BUNDLES) + ":" + rest).c_str(), 1);
}

int run(const Settings& settings) {
    putOurBundleFirst();
    Lv2BenchWorld world;
    const LilvPlugin* ours = world.find(QUORVAL_LV2_URI);
    if (ours == nullptr) {
        throw std::runtime_error(std::string("KRV Quorval (") + QUORVAL_LV2_URI + ") is not on LV2_PATH");
    }
    std::vector<Contender> contenders;
    for (int mode = 0; mode < 3; ++mode) {
        for (int ratio = 0; ratio < 7; ++ratio) {
            contenders.push_back({kRatios[ratio], ours, mode, ratio});
        }
    }
    const std::size_t oursCount = contenders.size();
    std::printf(
        "ns per stereo frame through lilv (float), each block the best of %d passes, over %.1f s of a drum "
        "and bass test signal; columns: sample rate and block size\n\n",
        settings.passes, settings.seconds);
    for (const Peer& peer : kPeers) {
        const LilvPlugin* plugin = world.find(peer.uri);
        if (plugin == nullptr) {
            std::printf("%s: not installed (%s)\n", peer.name, peer.uri);
            continue;
        }
        try {
            Lv2BenchInstance probe(world, plugin, 48000.0, 512);
            contenders.push_back({peer.name, plugin});
        } catch (const std::exception& error) {
            std::printf("%s: %s\n", peer.name, error.what());
        }
    }
    std::printf("\n");

    const std::vector<Row> rows = measureAll(world, contenders, settings);
    for (int mode = 0; mode < 3; ++mode) {
        std::printf("KRV Quorval LV2, Process %s (other controls as the \"Default\" program)\n", kModes[mode]);
        printHeader("Ratio");
        for (int ratio = 0; ratio < 7; ++ratio) {
            printRow(kRatios[ratio], rows[static_cast<std::size_t>(mode * 7 + ratio)], "%*.1f");
        }
        std::printf("\n");
    }
    for (std::size_t p = oursCount; p < contenders.size(); ++p) {
        std::printf("%s LV2, its default settings\n", contenders[p].title.c_str());
        printHeader("");
        printRow("ns per frame", rows[p], "%*.1f");
        for (int mode = 1; mode < 3; ++mode) {
            printRow(std::string("ours ") + kModes[mode] + " 3:1 / this",
                     ratioRow(rows[static_cast<std::size_t>(mode * 7 + kDefaultRatio)], rows[p]), "%*.2f");
        }
        std::printf("\n");
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return run(parseSettings(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorval-lv2-bench: %s\n", error.what());
        return 1;
    }
}
