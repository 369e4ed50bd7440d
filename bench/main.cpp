// quorval-bench: nanoseconds per stereo frame for KRV Quorval in every
// Process mode and Ratio step, float and double entry, at 44.1, 48 and
// 96 kHz with 64- and 512-frame blocks; and, through the same host code,
// for the peer compressors Debian packages, with our cost as a ratio to
// theirs; last, the floor (the envelope's recursion alone) and our distance
// to it. With --compare, a second build of the plug-in (an older one, say)
// takes its turns beside the first, and the cost of the first is printed as a
// ratio to the second's for every cell. With --alone, each plug-in and entry
// is timed on its own, all its passes one after the other on a cache it has
// to itself, instead of taking turns with the others. With --session, a
// session instead: N tracks (--tracks, 64 unless given) at 48 kHz, each with
// its own instance on its own part of the signal, one parameter automated
// every block (--automate NAME, Time unless given, or none), 64- and
// 512-frame blocks, both entries, our instances and the peers' in the same
// turns; beside them ours with the parameter still and ours on one track.
// The automation wobbles the parameter a little around its value every block.
// Usage: quorval-bench [--plugin PATH] [--compare PATH] [--alone] [--seconds S] [--passes N]
//                      [--session [--tracks N] [--automate NAME|none]]
#include "bench/figure_rows.h"
#include "bench/frame_cost.h"
#include "tools/host/host_error.h"
#include "tools/host/music_like_signal.h"
#include "tools/host/parameter_text_lookup.h"
#include "tools/host/plugin_instance.h"
#include "tools/host/plugin_module.h"
#include "tools/host/program_catalog.h"
#include "bench/recursive_floor.h"
#include "bench/session_cost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
constexpr double kSampleRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kBlockSizes[] = {64, 512};
constexpr const char* kPeers[][2] = {
    {"ZamCompX2", "/usr/lib/vst/ZamCompX2-vst.so"},
    {"LSP Compressor Stereo", "/usr/lib/vst/lsp-plugins/compressor-stereo.so"},
};
constexpr const char* kModes[] = {"Off", "Clear", "Valve"};
constexpr int kRatioSteps = 7;
constexpr int kTurnFrames = 4096;

struct Column {
    double sampleRate;
    int blockSize;
    bool doublePrecision;
};

std::vector<Column> allColumns() {
    std::vector<Column> columns;
    for (const double rate : kSampleRates) {
        for (const int block : kBlockSizes) {
            for (const bool precision : {false, true}) {
                columns.push_back({rate, block, precision});
            }
        }
    }
    return columns;
}

struct Settings {
    std::string plugin = QUORVAL_DEFAULT_PLUGIN;
    std::string compared;  // another build of ours, or empty
    bool alone = false;    // each contender timed on its own, not in turns
    // Many passes: for each block the best of them is the one least
    // disturbed by whatever else the machine was doing.
    double seconds = 1.0;
    int passes = 21;
    bool session = false;
    int tracks = 64;
    std::string automate = "Time";  // or "none"
};

Settings parseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--plugin" && hasValue) {
            settings.plugin = argv[++i];
        } else if (argument == "--compare" && hasValue) {
            settings.compared = argv[++i];
        } else if (argument == "--alone") {
            settings.alone = true;
        } else if (argument == "--seconds" && hasValue) {
            settings.seconds = std::atof(argv[++i]);
        } else if (argument == "--passes" && hasValue) {
            settings.passes = std::atoi(argv[++i]);
        } else if (argument == "--session") {
            settings.session = true;
        } else if (argument == "--tracks" && hasValue) {
            settings.tracks = std::atoi(argv[++i]);
        } else if (argument == "--automate" && hasValue) {
            settings.automate = argv[++i];
        } else {
            throw HostError(
                "usage: quorval-bench [--plugin PATH] [--compare PATH] [--alone] [--seconds S] [--passes N] "
                "[--session [--tracks N] [--automate NAME|none]]");
        }
    }
    if (!(settings.seconds >= 0.1 && settings.seconds <= 600.0) || settings.passes < 1 || settings.passes > 1000) {
        throw HostError("--seconds is 0.1 to 600 and --passes 1 to 1000");
    }
    if (settings.tracks < 1 || settings.tracks > 1024) {
        throw HostError("--tracks is 1 to 1024");
    }
    return settings;
}

std::string processorName() {
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuInfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown processor";
}

void printHeader(const std::string& rowTitle) {
    std::printf("%-22s", "");
    for (const double rate : kSampleRates) {
        std::printf(" %-*s", 4 * kCellWidth - 1, (std::to_string(static_cast<int>(rate)) + " Hz").c_str());
    }
    std::printf("\n%-22s", "");
    for (std::size_t i = 0; i < std::size(kSampleRates); ++i) {
        for (const int block : kBlockSizes) {
            std::printf(" block %-*d", 2 * kCellWidth - 7, block);
        }
    }
    std::printf("\n%-22s", rowTitle.c_str());
    for (std::size_t i = 0; i < allColumns().size(); ++i) {
        std::printf("%*s", kCellWidth, i % 2 == 0 ? "float" : "double");
    }
    std::printf("\n");
}

// A plug-in under test: one instance for each column of a sample rate (block
// size, float or double entry), so that all of them can be timed in the same
// moments (an instance is set to one block size and precision at a time).
struct Contender {
    // By block size (as kBlockSizes) and entry (float, double); an entry's
    // instances are null when the plug-in does not have it.
    PluginInstance* instances[std::size(kBlockSizes)][2];
};

// A contender from `make`, which makes one instance set up for the test; the
// double entry's only where the plug-in has one.
template <typename Make>
Contender contenderOf(std::vector<std::unique_ptr<PluginInstance>>& owner, Make&& make) {
    Contender contender{};
    for (auto& entries : contender.instances) {
        owner.push_back(make());
        entries[0] = owner.back().get();
        if (entries[0]->canProcessDouble()) {
            owner.push_back(make());
            entries[1] = owner.back().get();
        }
    }
    return contender;
}

// Measures every plug-in in every column. The columns of one sample rate
// (both block sizes, float and double entry) are measured together, and
// within them every plug-in and entry takes its turn a few thousand frames at
// a time, so that a busy spell of a shared machine touches all of them alike
// and every ratio between them stays fair: between plug-ins, between the two
// entries of one, and between its block sizes.
std::vector<Row> measureAll(const std::vector<Contender>& contenders, const std::map<double, StereoSignal>& signals,
                            const Settings& settings) {
    const std::vector<Column> columns = allColumns();
    std::vector<Row> rows(contenders.size(), Row(columns.size()));
    constexpr std::size_t kColumnsPerRate = 2 * std::size(kBlockSizes);
    for (std::size_t first = 0; first < columns.size(); first += kColumnsPerRate) {
        struct Timed {
            std::size_t contender, column, blocksPerTurn;
            std::unique_ptr<FrameCost> cost;
        };
        std::vector<Timed> timed;
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            for (std::size_t column = first; column < first + kColumnsPerRate; ++column) {
                const bool wide = columns[column].doublePrecision;
                const std::size_t block = (column - first) / 2;  // columns go block size, then entry
                PluginInstance* instance = contenders[c].instances[block][wide ? 1 : 0];
                if (instance == nullptr) {
                    continue;
                }
                const FrameCostSetup setup{columns[column].blockSize, wide};
                // Turns of a few thousand frames each: long enough that a
                // plug-in's own state and the processor's caches settle within
                // a turn, short enough that a round of all turns takes a few
                // tens of milliseconds.
                const auto blocksPerTurn = static_cast<std::size_t>(std::max(1, kTurnFrames / setup.blockSize));
                timed.push_back(
                    {c, column, blocksPerTurn,
                     std::make_unique<FrameCost>(*instance, signals.at(columns[column].sampleRate), setup)});
            }
        }
        const std::size_t frames = signals.at(columns[first].sampleRate).frames();
        const std::size_t turns = (frames + kTurnFrames - 1) / kTurnFrames;
        auto timeTurn = [&](const Timed& entry, std::size_t turn) {
            entry.cost->timeBlocks(turn * entry.blocksPerTurn, entry.blocksPerTurn);
        };
        if (settings.alone) {
            for (const Timed& entry : timed) {
                for (int pass = 0; pass < settings.passes; ++pass) {
                    for (std::size_t turn = 0; turn < turns; ++turn) {
                        timeTurn(entry, turn);
                    }
                }
            }
        } else {
            for (int pass = 0; pass < settings.passes; ++pass) {
                for (std::size_t turn = 0; turn < turns; ++turn) {
                    for (const Timed& entry : timed) {
                        timeTurn(entry, turn);
                    }
                }
            }
        }
        for (const Timed& entry : timed) {
            rows[entry.contender][entry.column] = entry.cost->best();
        }
    }
    return rows;
}

// One instance set of ours per Process mode and Ratio step, all from the
// module at `path`, appended to `everyone` with their Ratio labels.
void addOurs(const std::string& path, std::vector<std::unique_ptr<PluginInstance>>& instances,
             std::vector<Contender>& everyone, std::vector<std::string>& labels, std::string& name) {
    const auto module = std::make_shared<PluginModule>(path);
    for (const char* mode : kModes) {
        for (int step = 0; step < kRatioSteps; ++step) {
            const Contender contender = contenderOf(instances, [&] {
                auto instance = std::make_unique<PluginInstance>(module);
                instance->setRecordingHostCalls(false);
                selectProgram(*instance, findProgram(*instance, "Default"));
                const int process = findParameterByName(*instance, "Process");
                const int ratio = findParameterByName(*instance, "Ratio");
                instance->setParameter(process, parameterValueFromText(*instance, process, mode));
                instance->setParameter(ratio, static_cast<float>(step) / (kRatioSteps - 1));
                return instance;
            });
            PluginInstance& any = *contender.instances[0][0];
            labels.push_back(any.parameterDisplay(findParameterByName(any, "Ratio")));
            name = any.effectName();
            everyone.push_back(contender);
        }
    }
}

// The parameter of a peer automated in a session: the first whose name
// holds one of these (a peer's counterpart of our Time), or none.
int peerAutomated(PluginInstance& peer) {
    for (const char* wanted : {"release", "attack"}) {
        for (int index = 0; index < peer.numParams(); ++index) {
            std::string name = peer.parameterName(index);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            if (name.find(wanted) != std::string::npos) {
                return index;
            }
        }
    }
    return -1;
}

int runSession(const Settings& settings) {
    constexpr double kSessionRate = 48000.0;
    const StereoSignal signal = makeMusicLikeSignal(kSessionRate, settings.seconds);
    const bool automating = settings.automate != "none";
    std::vector<std::unique_ptr<PluginInstance>> instances;
    // Columns: each block size with the float and the double entry.
    struct SessionColumn {
        int blockSize;
        bool doublePrecision;
    };
    std::vector<SessionColumn> columns;
    for (const int block : kBlockSizes) {
        for (const bool wide : {false, true}) {
            columns.push_back({block, wide});
        }
    }
    struct Line {
        std::string title;
        std::size_t firstPlayer;  // one player per column
    };
    std::vector<Line> lines;
    std::vector<SessionPlayer> players;
    // A line of players, one per column, each with `tracks` instances from `make`.
    auto addLine = [&](const std::string& title, int tracks, auto&& make, auto&& automatedOf) {
        lines.push_back({title, players.size()});
        for (const SessionColumn& column : columns) {
            SessionPlayer player{title, {}, -1, 0.5f, column.blockSize, column.doublePrecision};
            for (int t = 0; t < tracks; ++t) {
                instances.push_back(make());
                player.tracks.push_back(instances.back().get());
            }
            player.automated = automatedOf(*player.tracks.front());
            if (player.automated >= 0) {
                player.automatedAround = player.tracks.front()->getParameter(player.automated);
            }
            players.push_back(std::move(player));
        }
    };
    auto oursFrom = [&](const std::string& path) {
        const auto module = std::make_shared<PluginModule>(path);
        return [module] {
            auto instance = std::make_unique<PluginInstance>(module);
            instance->setRecordingHostCalls(false);
            selectProgram(*instance, findProgram(*instance, "Default"));
            return instance;
        };
    };
    auto ourAutomated = [&](PluginInstance& ours) {
        return automating ? findParameterByName(ours, settings.automate) : -1;
    };
    auto still = [](PluginInstance&) { return -1; };
    const std::string tracks = " x" + std::to_string(settings.tracks);
    const std::string automated = automating ? ", " + settings.automate + " automated" : ", nothing automated";
    auto ours = oursFrom(settings.plugin);
    addLine("ours" + automated + tracks, settings.tracks, ours, ourAutomated);
    if (automating) {
        addLine("ours, still" + tracks, settings.tracks, ours, still);
    }
    addLine("ours" + automated + " x1", 1, ours, ourAutomated);
    if (!settings.compared.empty()) {
        addLine("compared" + automated + tracks, settings.tracks, oursFrom(settings.compared), ourAutomated);
        if (automating) {
            addLine("compared, still" + tracks, settings.tracks, oursFrom(settings.compared), still);
        }
    }
    std::vector<std::string> peerNames;
    for (const auto& [peerName, peerPath] : kPeers) {
        if (!std::filesystem::exists(peerPath)) {
            std::printf("%s: not installed (%s)\n", peerName, peerPath);
            continue;
        }
        try {
            auto make = [path = std::string(peerPath)] {
                auto instance = std::make_unique<PluginInstance>(path);
                instance->setRecordingHostCalls(false);
                return instance;
            };
            PluginInstance probe(peerPath);
            const int index = automating ? peerAutomated(probe) : -1;
            const std::string what = index >= 0 ? ", " + probe.parameterName(index) + " automated" : ", its defaults";
            addLine(std::string(peerName) + what + tracks, settings.tracks, make,
                    [index](PluginInstance&) { return index; });
            peerNames.push_back(peerName);
        } catch (const HostError& error) {
            std::printf("%s: %s\n", peerName, error.what());
        }
    }

    const std::vector<double> cost = measureSession(players, signal, settings.passes);
    auto rowOf = [&](const Line& line) {
        Row row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const SessionPlayer& player = players[line.firstPlayer + c];
            const bool has = !player.doublePrecision || player.tracks.front()->canProcessDouble();
            row.push_back(has ? std::optional<double>(cost[line.firstPlayer + c]) : std::nullopt);
        }
        return row;
    };
    std::printf(
        "session: %d tracks at 48000 Hz, each instance on its own part of a drum and bass test signal,\n"
        "players taking turns every 512 frames, each turn the best of %d passes over %.1f s\n",
        settings.tracks, settings.passes, settings.seconds);
    std::printf("processor: %s\n\nns per stereo frame and instance\n", processorName().c_str());
    auto printColumnsHeader = [&](const char* title) {
        std::printf("%-44s", title);
        for (const SessionColumn& column : columns) {
            std::printf(" %4d %-6s", column.blockSize, column.doublePrecision ? "double" : "float");
        }
        std::printf("\n");
    };
    auto printLine = [&](const std::string& title, const Row& row, const char* pattern) {
        std::printf("%-44s", title.c_str());
        for (const std::optional<double>& cell : row) {
            if (cell) {
                std::printf(" ");
                std::printf(pattern, 11, *cell);
            } else {
                std::printf(" %11s", "-");
            }
        }
        std::printf("\n");
    };
    printColumnsHeader("");
    for (const Line& line : lines) {
        printLine(line.title, rowOf(line), "%*.2f");
    }
    std::printf("\n");
    printColumnsHeader("ratios");
    const Row oursRow = rowOf(lines[0]);
    std::size_t next = 1;
    if (automating) {
        printLine("ours automated / still", ratioRow(oursRow, rowOf(lines[next++])), "%*.3f");
    }
    printLine("ours" + tracks + " / x1, per instance", ratioRow(oursRow, rowOf(lines[next++])), "%*.3f");
    if (!settings.compared.empty()) {
        printLine("ours / compared", ratioRow(oursRow, rowOf(lines[next])), "%*.3f");
        next += automating ? 2 : 1;
    }
    for (std::size_t k = 0; k < peerNames.size(); ++k) {
        printLine("ours / " + peerNames[k], ratioRow(oursRow, rowOf(lines[next + k])), "%*.3f");
    }
    // Small blocks against large ones, entry by entry.
    Row smallOverLarge;
    for (std::size_t c = 0; c + 2 < 2 * std::size(kBlockSizes) && c < 2; ++c) {
        smallOverLarge.push_back(oursRow[c] && oursRow[c + 2] ? std::optional<double>(*oursRow[c] / *oursRow[c + 2])
                                                              : std::nullopt);
    }
    std::printf("ours, 64-frame / 512-frame blocks: float %.3f, double %.3f\n", smallOverLarge[0].value_or(0.0),
                smallOverLarge[1].value_or(0.0));
    return 0;
}

int run(const Settings& settings) {
    if (settings.session) {
        return runSession(settings);
    }
    std::map<double, StereoSignal> signals;
    for (const double rate : kSampleRates) {
        signals.emplace(rate, makeMusicLikeSignal(rate, settings.seconds));
    }
    std::printf("ns per stereo frame, each block the best of %d passes, over %.1f s of a drum and bass test signal\n",
                settings.passes, settings.seconds);
    std::printf("%s\n", settings.alone ? "each plug-in and entry timed alone, on a warm cache of its own"
                                       : "the plug-ins and entries taking turns a few thousand frames at a time");
    std::printf("processor: %s\n\n", processorName().c_str());

    std::vector<std::unique_ptr<PluginInstance>> instances;  // owns every instance
    std::vector<Contender> everyone;
    std::vector<std::string> labels;
    std::string name;
    addOurs(settings.plugin, instances, everyone, labels, name);
    const std::size_t oursCount = everyone.size();
    if (!settings.compared.empty()) {
        std::vector<std::string> unusedLabels;
        std::string unusedName;
        addOurs(settings.compared, instances, everyone, unusedLabels, unusedName);
    }
    const std::size_t comparedCount = everyone.size() - oursCount;
    struct Peer {
        std::string name, path;
    };
    std::vector<Peer> peers;
    for (const auto& [peerName, peerPath] : kPeers) {
        if (!std::filesystem::exists(peerPath)) {
            std::printf("%s: not installed (%s)\n\n", peerName, peerPath);
            continue;
        }
        try {
            everyone.push_back(contenderOf(instances, [&] {
                auto instance = std::make_unique<PluginInstance>(peerPath);
                instance->setRecordingHostCalls(false);
                return instance;
            }));
            peers.push_back({peerName, peerPath});
        } catch (const HostError& error) {
            std::printf("%s: %s\n\n", peerName, error.what());
        }
    }

    const std::vector<Row> rows = measureAll(everyone, signals, settings);

    std::map<std::string, Row> oursAtDefaultRatio;  // by mode, at the Default program's 3:1
    for (std::size_t m = 0; m < std::size(kModes); ++m) {
        std::printf("%s, Process %s (other settings as the \"Default\" program)\n", name.c_str(), kModes[m]);
        printHeader("Ratio");
        for (int step = 0; step < kRatioSteps; ++step) {
            const std::size_t index = m * kRatioSteps + static_cast<std::size_t>(step);
            printRow(labels[index], rows[index], "%*.1f");
            if (step == 3) {
                oursAtDefaultRatio[kModes[m]] = rows[index];
            }
        }
        std::printf("\n");
    }
    for (std::size_t k = 0; k < peers.size(); ++k) {
        const Row& theirs = rows[oursCount + comparedCount + k];
        std::printf("%s (%s), its default settings\n", peers[k].name.c_str(), peers[k].path.c_str());
        printHeader("");
        printRow("ns per frame", theirs, "%*.1f");
        for (const char* mode : {"Clear", "Valve"}) {
            printRow(std::string("ours ") + mode + " 3:1 / this", ratioRow(oursAtDefaultRatio[mode], theirs), "%*.2f");
        }
        std::printf("\n");
    }
    // Our cost against the compared build's, cell by cell.
    for (std::size_t m = 0; comparedCount > 0 && m < std::size(kModes); ++m) {
        std::printf("Process %s: %s / %s\n", kModes[m], settings.plugin.c_str(), settings.compared.c_str());
        printHeader("Ratio");
        for (int step = 0; step < kRatioSteps; ++step) {
            const std::size_t index = m * kRatioSteps + static_cast<std::size_t>(step);
            printRow(labels[index], ratioRow(rows[index], rows[oursCount + index]), "%*.3f");
        }
        std::printf("\n");
    }
    // Our cost against each peer's at every Ratio step of both compressing modes.
    for (std::size_t k = 0; k < peers.size(); ++k) {
        const Row& theirs = rows[oursCount + comparedCount + k];
        for (std::size_t m = 1; m < std::size(kModes); ++m) {
            std::printf("ours, Process %s / %s\n", kModes[m], peers[k].name.c_str());
            printHeader("Ratio");
            for (int step = 0; step < kRatioSteps; ++step) {
                const std::size_t index = m * kRatioSteps + static_cast<std::size_t>(step);
                printRow(labels[index], ratioRow(rows[index], theirs), "%*.2f");
            }
            std::printf("\n");
        }
    }

    // The floor per rate, against our 3:1 figures with 512-frame blocks.
    std::printf("Floor: the envelope's filter steps alone on precomputed input (3:1, as \"Default\")\n");
    std::printf("%-10s %12s %10s %16s %16s\n", "rate", "attack share", "floor", "Clear 3:1/floor", "Valve 3:1/floor");
    for (std::size_t r = 0; r < std::size(kSampleRates); ++r) {
        const double rate = kSampleRates[r];
        const RecursiveFloor floor = measureRecursiveFloor(signals.at(rate), settings.passes);
        // Column of this rate, 512-frame blocks, float entry.
        const std::size_t column = r * 4 + 2;
        auto distance = [&](const char* mode) {
            const std::optional<double>& ours = oursAtDefaultRatio[mode][column];
            return ours ? *ours / floor.nanosecondsPerFrame : 0.0;
        };
        std::printf("%-10.0f %11.1f%% %10.1f %16.2f %16.2f\n", rate, 100.0 * floor.attackShare,
                    floor.nanosecondsPerFrame, distance("Clear"), distance("Valve"));
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return run(parseSettings(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorval-bench: %s\n", error.what());
        return 1;
    }
}
