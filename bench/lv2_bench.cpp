// quorval-lv2-bench: nanoseconds per stereo frame for the LV2 build of KRV
// Quorval in every Process mode and Ratio step, and for the peer
// compressors' LV2 builds where they are installed, all loaded through
// lilv, at 44.1, 48 and 96 kHz with 64- and 512-frame blocks; last, our cost
// as a ratio to each peer's. As in quorval-bench, the plug-ins take turns a
// few thousand frames at a time over the same signal and every block counts
// with its best time over the passes. With --session, a session instead: N
// tracks (--tracks, 64 unless given) at 48 kHz with 64- and 512-frame
// blocks, each with its own instance on its own part of the signal, one
// control moved a little every block (ours Time, a peer its release or
// attack; --automate none for none), our instances and the peers' in the
// same turns, beside ours with nothing moving.
// Usage: quorval-lv2-bench [--seconds S] [--passes N] [--session [--tracks N] [--automate time|none]]
#include "bench/automation_wobble.h"
#include "bench/figure_rows.h"
#include "bench/lv2_bench_host.h"
#include "tools/host/music_like_signal.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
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
// Divisible by both block sizes, so a turn covers the same frames for each: 64 blocks of 64 or 8
// blocks of 512.
constexpr int kTurnFrames = 4096;
constexpr const char* kModes[] = {"Off", "Clear", "Valve"};
constexpr const char* kRatios[] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};
// Index into kRatios, where 3 is "3:1"; the comparison with the peers uses this step.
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
    bool session = false;
    int tracks = 64;
    bool automate = true;
};

Settings parseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            settings.seconds = std::atof(argv[++i]);
        } else if (argument == "--passes" && i + 1 < argc) {
            settings.passes = std::atoi(argv[++i]);
        } else if (argument == "--session") {
            settings.session = true;
        } else if (argument == "--tracks" && i + 1 < argc) {
            settings.tracks = std::atoi(argv[++i]);
        } else if (argument == "--automate" && i + 1 < argc) {
            const std::string what = argv[++i];
            if (what != "time" && what != "none") {
                throw std::runtime_error("--automate is time or none");
            }
            settings.automate = what == "time";
        } else {
            throw std::runtime_error(
                "usage: quorval-lv2-bench [--seconds S] [--passes N] [--session [--tracks N] [--automate time|none]]");
        }
    }
    if (settings.tracks < 1 || settings.tracks > 1024) {
        throw std::runtime_error("--tracks is 1 to 1024");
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
    // Also decides in makeInstance whether the process and ratio controls are set at all.
    int mode = -1;  // -1: a peer
    int ratio = 0;
};

// One instance timed over the signal block by block.
class Lv2FrameCost {
public:
    // Takes over the instance but only refers to the two channels. The entry count is rounded up,
    // so a shorter last block has its own entry.
    Lv2FrameCost(std::unique_ptr<Lv2BenchInstance> plugin, const std::vector<float>& left,
                 const std::vector<float>& right, int block)
        : instance(std::move(plugin)), left(left), right(right), blockSize(block),
          bestPerBlock((left.size() + static_cast<std::size_t>(block) - 1) / static_cast<std::size_t>(block),
                       std::numeric_limits<double>::infinity()) {
        // Runs the whole signal once with keep false, so bestPerBlock is still infinite when the
        // timed passes begin.
        timeBlocks(0, bestPerBlock.size(), false);  // caches and denormals settle
    }
    std::size_t blocksPerTurn() const { return static_cast<std::size_t>(std::max(1, kTurnFrames / blockSize)); }
    void timeBlocks(std::size_t first, std::size_t count, bool keep = true) {
        // Clipping matters on the last turn: 44100 frames in blocks of 64 are 690 blocks, while 11
        // turns of 64 would ask for 704.
        const std::size_t end = std::min(bestPerBlock.size(), first + count);
        auto start = std::chrono::steady_clock::now();
        for (std::size_t index = first; index < end; ++index) {
            const std::size_t at = index * static_cast<std::size_t>(blockSize);
            const int frames =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), left.size() - at));
            // The time covers all of Lv2BenchInstance::run, so resetting the event buffers and
            // reconnecting the inputs count along with the plug-in's own work.
            instance->run(left.data() + at, right.data() + at, frames);
            const auto now = std::chrono::steady_clock::now();
            if (keep) {
                bestPerBlock[index] =
                    std::min(bestPerBlock[index], std::chrono::duration<double, std::nano>(now - start).count());
            }
            // The next block's time starts at this reading, taken before the minimum was stored,
            // so that small bookkeeping falls to the next block.
            start = now;
        }
    }
    // Dividing by frames rather than blocks keeps the figures for 64 and 512 frames comparable,
    // whatever the length of the last block.
    double nanosecondsPerFrame() const {
        double sum = 0.0;
        for (const double t : bestPerBlock) {
            sum += t;
        }
        return sum / static_cast<double>(left.size());
    }

private:
    std::unique_ptr<Lv2BenchInstance> instance;
    // References, not copies: the vectors must outlive this object, and every contender at one
    // rate reads the same samples.
    const std::vector<float>& left;
    const std::vector<float>& right;
    int blockSize;
    std::vector<double> bestPerBlock;
};

std::unique_ptr<Lv2BenchInstance> makeInstance(Lv2BenchWorld& world, const Contender& c, double rate, int block) {
    auto instance = std::make_unique<Lv2BenchInstance>(world, c.plugin, rate, block);
    // The controls are set before the instance reaches Lv2FrameCost, so the untimed pass already
    // runs with them. A peer has mode -1 and keeps its defaults.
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
    // Cells start empty and are filled by contender and column.
    std::vector<Row> rows(contenders.size(), Row(columns));
    for (std::size_t r = 0; r < std::size(kSampleRates); ++r) {
        const StereoSignal signal = makeMusicLikeSignal(kSampleRates[r], settings.seconds);
        const std::vector<float> left(signal.left.begin(), signal.left.end());
        const std::vector<float> right(signal.right.begin(), signal.right.end());
        // Remembers which cell of the table a timed instance belongs to, since the turns walk one
        // flat list.
        struct Timed {
            std::size_t contender, column;
            std::unique_ptr<Lv2FrameCost> cost;
        };
        // Declared after left and right, so it is destroyed before the samples its entries refer
        // to. The instances of one rate are gone before those of the next are made.
        std::vector<Timed> timed;
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            for (std::size_t b = 0; b < std::size(kBlockSizes); ++b) {
                // The column is the rate's index times the number of block sizes, plus the block
                // size's index: 48000 Hz with 512 frames is 1 * 2 + 1 = 3.
                timed.push_back(
                    {c, r * std::size(kBlockSizes) + b,
                     std::make_unique<Lv2FrameCost>(makeInstance(world, contenders[c], kSampleRates[r], kBlockSizes[b]),
                                                    left, right, kBlockSizes[b])});
            }
        }
        // Rounded up so that the tail gets a turn: 44100 frames need 11 turns of 4096.
        const std::size_t turns = (left.size() + kTurnFrames - 1) / kTurnFrames;
        for (int pass = 0; pass < settings.passes; ++pass) {
            for (std::size_t turn = 0; turn < turns; ++turn) {
                // The contenders form the innermost loop, so all of them process the same stretch
                // before any moves on. Each instance still hears the signal in order, and the next
                // pass continues from the state the last one left.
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
        // The number's width plus the three characters of " Hz" fill two cells: 11 + 3 = 14 = 2 *
        // kCellWidth, one cell for each block size below.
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
    // A set LV2_PATH replaces the fallback list entirely. Without it, HOME's .lv2 folder comes
    // before the two system folders, and is left out when HOME is not set either.
    const char* path = std::getenv("LV2_PATH");
    const char* home = std::getenv("HOME");
    std::string rest = path != nullptr ? path
                                       : (home != nullptr ? std::string(home) + "/.lv2:" : std::string()) +
                                             "/usr/local/lib/lv2:/usr/lib/lv2";
    setenv("LV2_PATH", (std::string(QUORVAL_LV2_BUNDLES) + ":" + rest).c_str(), 1);
}

// A session's player: one plug-in's instances on every track at one block
// size, with the control moved every block (empty: none).
struct SessionPlayer {
    std::string title;
    std::vector<std::unique_ptr<Lv2BenchInstance>> tracks;
    std::string automated;
    float around = 0.0f, low = 0.0f, high = 0.0f;
    std::vector<float*> controls;  // the automated control of each track
    std::size_t blockSize;

    // The blocks that start in [from, from + turnFrames), every track a block
    // at a time, as a host's period runs them.
    void turn(const std::vector<std::vector<float>>& left, const std::vector<std::vector<float>>& right,
              std::size_t from, std::size_t turnFrames) {
        const std::size_t frames = left[0].size();
        const std::size_t end = std::min(frames, from + turnFrames);
        for (std::size_t at = from; at < end; at += blockSize) {
            const int n = static_cast<int>(std::min(blockSize, frames - at));
            for (std::size_t t = 0; t < tracks.size(); ++t) {
                if (!controls.empty()) {
                    *controls[t] = wobbledValue(around, low, high, at, t);
                }
                tracks[t]->run(left[t].data() + at, right[t].data() + at, n);
            }
        }
    }
};

// The control a peer's session moves: the first whose symbol holds one of
// these, with a range; empty if none.
std::string peerAutomated(const Lv2BenchInstance& peer) {
    for (const char* wanted : {"rel", "att"}) {
        for (const Lv2BenchInstance::Control& control : peer.controls()) {
            std::string symbol = control.symbol;
            std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (symbol.find(wanted) != std::string::npos && !std::isnan(control.minimum) &&
                !std::isnan(control.maximum)) {
                return control.symbol;
            }
        }
    }
    return {};
}

int runSession(Lv2BenchWorld& world, const LilvPlugin* ours, const Settings& settings) {
    constexpr double kSessionRate = 48000.0;
    constexpr std::size_t kSessionTurnFrames = 512;
    const StereoSignal signal = makeMusicLikeSignal(kSessionRate, settings.seconds);
    const std::size_t frames = signal.frames();
    const auto trackCount = static_cast<std::size_t>(settings.tracks);
    // Each track's own part of the signal (read from an offset, wrapping round).
    std::vector<std::vector<float>> left(trackCount, std::vector<float>(frames)), right = left;
    for (std::size_t t = 0; t < trackCount; ++t) {
        const std::size_t offset = frames * t / trackCount;
        for (std::size_t i = 0; i < frames; ++i) {
            left[t][i] = static_cast<float>(signal.left[(i + offset) % frames]);
            right[t][i] = static_cast<float>(signal.right[(i + offset) % frames]);
        }
    }
    std::vector<SessionPlayer> players;
    std::vector<std::string> lineTitles;
    auto addLine = [&](const std::string& title, const LilvPlugin* plugin, const std::string& automated) {
        lineTitles.push_back(title + (automated.empty() ? ", nothing moving" : ", " + automated + " moving"));
        for (const int block : kBlockSizes) {
            SessionPlayer player{lineTitles.back(), {}, automated, 0, 0, 0, {}, static_cast<std::size_t>(block)};
            for (std::size_t t = 0; t < trackCount; ++t) {
                player.tracks.push_back(std::make_unique<Lv2BenchInstance>(world, plugin, kSessionRate, block));
                if (!automated.empty()) {
                    player.controls.push_back(&player.tracks.back()->control(automated));
                }
            }
            for (const Lv2BenchInstance::Control& control : player.tracks.front()->controls()) {
                if (control.symbol == automated) {
                    player.around = control.value, player.low = control.minimum, player.high = control.maximum;
                }
            }
            players.push_back(std::move(player));
        }
    };
    addLine("ours", ours, settings.automate ? "time" : "");
    if (settings.automate) {
        addLine("ours", ours, "");
    }
    std::vector<std::string> peerNames;
    for (const Peer& peer : kPeers) {
        const LilvPlugin* plugin = world.find(peer.uri);
        if (plugin == nullptr) {
            std::printf("%s: not installed (%s)\n", peer.name, peer.uri);
            continue;
        }
        try {
            Lv2BenchInstance probe(world, plugin, kSessionRate, 512);
            addLine(peer.name, plugin, settings.automate ? peerAutomated(probe) : "");
            peerNames.push_back(peer.name);
        } catch (const std::exception& error) {
            std::printf("%s: %s\n", peer.name, error.what());
        }
    }
    const std::size_t turns = (frames + kSessionTurnFrames - 1) / kSessionTurnFrames;
    for (std::size_t turn = 0; turn < turns; ++turn) {  // untimed: everything settles
        for (SessionPlayer& player : players) {
            player.turn(left, right, turn * kSessionTurnFrames, kSessionTurnFrames);
        }
    }
    std::vector<std::vector<double>> best(players.size(),
                                          std::vector<double>(turns, std::numeric_limits<double>::infinity()));
    for (int pass = 0; pass < settings.passes; ++pass) {
        for (std::size_t turn = 0; turn < turns; ++turn) {
            // Each pass starts the round with another player.
            for (std::size_t k = 0; k < players.size(); ++k) {
                const std::size_t p = (k + static_cast<std::size_t>(pass)) % players.size();
                const auto start = std::chrono::steady_clock::now();
                players[p].turn(left, right, turn * kSessionTurnFrames, kSessionTurnFrames);
                const double elapsed =
                    std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                best[p][turn] = std::min(best[p][turn], elapsed);
            }
        }
    }
    auto rowOf = [&](std::size_t line) {
        Row row;
        for (std::size_t b = 0; b < std::size(kBlockSizes); ++b) {
            const std::size_t p = line * std::size(kBlockSizes) + b;
            double sum = 0.0;
            for (const double nanoseconds : best[p]) {
                sum += nanoseconds;
            }
            row.push_back(sum / static_cast<double>(frames) / static_cast<double>(trackCount));
        }
        return row;
    };
    std::printf(
        "LV2 session through lilv (float): %d tracks at 48000 Hz, each instance on its own part of a drum "
        "and bass test signal,\nplayers taking turns every 512 frames, each turn the best of %d passes "
        "over %.1f s\n\nns per stereo frame and instance\n",
        settings.tracks, settings.passes, settings.seconds);
    std::printf("%-50s %9s %9s\n", "", "block 64", "block 512");
    for (std::size_t line = 0; line < lineTitles.size(); ++line) {
        const Row row = rowOf(line);
        std::printf("%-50s %9.2f %9.2f\n", lineTitles[line].c_str(), *row[0], *row[1]);
    }
    std::printf("\nratios\n");
    const Row oursRow = rowOf(0);
    std::size_t next = 1;
    auto printRatio = [&](const std::string& title, const Row& theirs) {
        const Row ratio = ratioRow(oursRow, theirs);
        std::printf("%-50s %9.3f %9.3f\n", title.c_str(), ratio[0].value_or(0.0), ratio[1].value_or(0.0));
    };
    if (settings.automate) {
        printRatio("ours moving / still", rowOf(next++));
    }
    for (std::size_t k = 0; k < peerNames.size(); ++k) {
        printRatio("ours / " + peerNames[k], rowOf(next + k));
    }
    std::printf("ours, 64-frame / 512-frame blocks: %.3f\n", *oursRow[0] / *oursRow[1]);
    return 0;
}

int run(const Settings& settings) {
    putOurBundleFirst();
    Lv2BenchWorld world;
    const LilvPlugin* ours = world.find(QUORVAL_LV2_URI);
    if (ours == nullptr) {
        throw std::runtime_error(std::string("KRV Quorval (") + QUORVAL_LV2_URI + ") is not on LV2_PATH");
    }
    if (settings.session) {
        return runSession(world, ours, settings);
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
        // Parsing happens inside the try as well, so a usage error ends like a failed setup: a
        // message on stderr and exit code 1.
        return run(parseSettings(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorval-lv2-bench: %s\n", error.what());
        return 1;
    }
}
