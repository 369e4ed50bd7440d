#include "bench/session_cost.h"

#include "bench/automation_wobble.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

constexpr std::size_t kTurnFrames = 512;  // a multiple of every block size timed

// Every track's part of the signal (the signal read from an offset, wrapping
// round), planar in one sample format, shared by the players.
template <typename Sample>
struct TrackInputs {
    std::vector<std::vector<Sample>> left, right;
    std::vector<Sample> silence;  // side-chain pins

    TrackInputs(const StereoSignal& signal, std::size_t tracks) : silence(signal.frames(), Sample(0)) {
        const std::size_t frames = signal.frames();
        for (std::size_t t = 0; t < tracks; ++t) {
            const std::size_t offset = frames * t / tracks;
            left.emplace_back(frames);
            right.emplace_back(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                left[t][i] = static_cast<Sample>(signal.left[(i + offset) % frames]);
                right[t][i] = static_cast<Sample>(signal.right[(i + offset) % frames]);
            }
        }
    }
};

// One instance on one track: its own outputs and pin pointers.
template <typename Sample>
struct TrackRun {
    PluginInstance* plugin;
    const TrackInputs<Sample>* inputs;
    std::size_t track;
    std::vector<std::vector<Sample>> outputs;
    std::vector<Sample*> inputPointers, outputPointers;

    TrackRun(PluginInstance& plugin_, const TrackInputs<Sample>& inputs_, std::size_t track_, int block)
        : plugin(&plugin_), inputs(&inputs_), track(track_) {
        outputs.assign(static_cast<std::size_t>(std::max(2, plugin->numOutputs())),
                       std::vector<Sample>(static_cast<std::size_t>(block)));
        inputPointers.resize(static_cast<std::size_t>(std::max(2, plugin->numInputs())));
        for (auto& channel : outputs) {
            outputPointers.push_back(channel.data());
        }
    }

    void process(std::size_t at, int frames) {
        inputPointers[0] = const_cast<Sample*>(inputs->left[track].data() + at);
        inputPointers[1] = const_cast<Sample*>(inputs->right[track].data() + at);
        for (std::size_t pin = 2; pin < inputPointers.size(); ++pin) {
            inputPointers[pin] = const_cast<Sample*>(inputs->silence.data() + at);
        }
        if constexpr (std::is_same_v<Sample, double>) {
            plugin->processDoubleReplacing(inputPointers.data(), outputPointers.data(), frames);
        } else {
            plugin->processReplacing(inputPointers.data(), outputPointers.data(), frames);
        }
    }
};

struct PlayerRun {
    std::vector<TrackRun<float>> floats;
    std::vector<TrackRun<double>> doubles;
    int automated;
    float automatedAround;
    std::size_t blockSize;

    // The blocks that start in [from, from + kTurnFrames), every track a block
    // at a time, as a host's period runs them.
    void turn(std::size_t from, std::size_t frames) {
        const std::size_t end = std::min(frames, from + kTurnFrames);
        for (std::size_t at = from; at < end; at += blockSize) {
            const int n = static_cast<int>(std::min(blockSize, frames - at));
            periodOf(floats, at, n);
            periodOf(doubles, at, n);
        }
    }

    template <typename Sample>
    void periodOf(std::vector<TrackRun<Sample>>& runs, std::size_t at, int n) {
        for (TrackRun<Sample>& run : runs) {
            if (automated >= 0) {
                run.plugin->setParameter(automated, wobbledValue(automatedAround, 0.0, 1.0, at, run.track));
            }
            run.process(at, n);
        }
    }
};

}  // namespace

std::vector<double> measureSession(const std::vector<SessionPlayer>& players, const StereoSignal& signal, int passes) {
    const std::size_t frames = signal.frames();
    std::size_t mostTracks = 1;
    for (const SessionPlayer& player : players) {
        mostTracks = std::max(mostTracks, player.tracks.size());
    }
    std::unique_ptr<TrackInputs<float>> floatInputs;
    std::unique_ptr<TrackInputs<double>> doubleInputs;
    std::vector<PlayerRun> runs;
    for (const SessionPlayer& player : players) {
        PlayerRun run{{}, {}, player.automated, player.automatedAround, static_cast<std::size_t>(player.blockSize)};
        for (std::size_t t = 0; t < player.tracks.size(); ++t) {
            PluginInstance& plugin = *player.tracks[t];
            if (plugin.isResumed()) {
                plugin.suspend();
            }
            plugin.setSampleRate(signal.sampleRate);
            plugin.setBlockSize(player.blockSize);
            plugin.setSpeakerArrangement(2, 2);
            const bool wide = player.doublePrecision && plugin.canProcessDouble();
            plugin.setProcessPrecision(wide);
            plugin.resume();
            if (wide) {
                if (!doubleInputs) {
                    doubleInputs = std::make_unique<TrackInputs<double>>(signal, mostTracks);
                }
                run.doubles.emplace_back(plugin, *doubleInputs, t, player.blockSize);
            } else {
                if (!floatInputs) {
                    floatInputs = std::make_unique<TrackInputs<float>>(signal, mostTracks);
                }
                run.floats.emplace_back(plugin, *floatInputs, t, player.blockSize);
            }
        }
        runs.push_back(std::move(run));
    }
    const std::size_t turns = (frames + kTurnFrames - 1) / kTurnFrames;
    // One untimed pass: caches, branch predictors and the gain reduction settle.
    for (std::size_t turn = 0; turn < turns; ++turn) {
        for (PlayerRun& run : runs) {
            run.turn(turn * kTurnFrames, frames);
        }
    }
    std::vector<std::vector<double>> best(runs.size(),
                                          std::vector<double>(turns, std::numeric_limits<double>::infinity()));
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t turn = 0; turn < turns; ++turn) {
            // Each pass starts the round with another player, so that none is
            // always the one to follow the heaviest player's turn.
            for (std::size_t k = 0; k < runs.size(); ++k) {
                const std::size_t p = (k + static_cast<std::size_t>(pass)) % runs.size();
                const auto start = std::chrono::steady_clock::now();
                runs[p].turn(turn * kTurnFrames, frames);
                const double elapsed =
                    std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                best[p][turn] = std::min(best[p][turn], elapsed);
            }
        }
    }
    std::vector<double> perFrame;
    for (std::size_t p = 0; p < runs.size(); ++p) {
        double sum = 0.0;
        for (const double nanoseconds : best[p]) {
            sum += nanoseconds;
        }
        perFrame.push_back(sum / static_cast<double>(frames) / static_cast<double>(players[p].tracks.size()));
    }
    for (const SessionPlayer& player : players) {
        for (PluginInstance* plugin : player.tracks) {
            plugin->suspend();
        }
    }
    return perFrame;
}
