#include "tools/render/loudness_meter.h"

#include "tools/host/host_error.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t kChunkFrames = 16384;
constexpr int kChunksPerMeter = 4;
}  // namespace

LoudnessMeter::LoudnessMeter(int channels, int sampleRate) : channels(channels), truePeak(channels, sampleRate) {
    state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                         EBUR128_MODE_I | EBUR128_MODE_LRA);
    if (state == nullptr) {
        throw HostError("cannot measure the loudness of " + std::to_string(channels) + " channel(s) at " +
                        std::to_string(sampleRate) + " Hz");
    }
    if (channels == 1) {
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    }
}

LoudnessMeter::~LoudnessMeter() { ebur128_destroy(&state); }

void LoudnessMeter::add(const double* interleaved, std::int64_t frames) {
    ebur128_add_frames_double(state, interleaved, static_cast<std::size_t>(frames));
    truePeak.add(interleaved, frames);
}

LoudnessFigures LoudnessMeter::figures() {
    constexpr double kSilence = -std::numeric_limits<double>::infinity();
    LoudnessFigures figures{kSilence, 0.0, kSilence};
    double value = 0.0;
    if (ebur128_loudness_global(state, &value) == EBUR128_SUCCESS && std::isfinite(value)) {
        figures.integratedLufs = value;
    }
    if (ebur128_loudness_range(state, &value) == EBUR128_SUCCESS && std::isfinite(value)) {
        figures.rangeLu = value;
    }
    const double peak = truePeak.peak();
    if (peak > 0.0) {
        figures.truePeakDbtp = 20.0 * std::log10(peak);
    }
    return figures;
}

MeterThread::MeterThread(int channels, int sampleRate) : channels(channels), meter(channels, sampleRate) {
    const std::size_t samples = kChunkFrames * static_cast<std::size_t>(channels);
    for (int i = 0; i < kChunksPerMeter; ++i) {
        spare.emplace_back().reserve(samples);
    }
    current = std::move(spare.back());
    spare.pop_back();
    worker = std::thread([this] { measure(); });
}

MeterThread::~MeterThread() {
    if (worker.joinable()) {
        {
            // A render that failed: what is queued is not measured.
            const std::lock_guard lock(mutex);
            queued.clear();
            ending = true;
        }
        changed.notify_all();
        worker.join();
    }
}

void MeterThread::pushCurrent() {
    std::unique_lock lock(mutex);
    queued.push_back(std::move(current));
    changed.notify_all();
    changed.wait(lock, [this] { return !spare.empty(); });
    current = std::move(spare.back());
    spare.pop_back();
    current.clear();
}

void MeterThread::add(const double* interleaved, std::int64_t frames) {
    const std::size_t capacity = kChunkFrames * static_cast<std::size_t>(channels);
    std::size_t remaining = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    while (remaining > 0) {
        const std::size_t count = std::min(remaining, capacity - current.size());
        current.insert(current.end(), interleaved, interleaved + count);
        interleaved += count;
        remaining -= count;
        if (current.size() == capacity) {
            pushCurrent();
        }
    }
}

void MeterThread::measure() {
    for (;;) {
        std::vector<double> chunk;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return !queued.empty() || ending; });
            if (queued.empty()) {
                return;
            }
            chunk = std::move(queued.front());
            queued.pop_front();
        }
        meter.add(chunk.data(), static_cast<std::int64_t>(chunk.size() / static_cast<std::size_t>(channels)));
        {
            const std::lock_guard lock(mutex);
            spare.push_back(std::move(chunk));
        }
        changed.notify_all();
    }
}

LoudnessFigures MeterThread::figures() {
    if (worker.joinable()) {
        {
            const std::lock_guard lock(mutex);
            if (!current.empty()) {
                queued.push_back(std::move(current));
            }
            ending = true;
        }
        changed.notify_all();
        worker.join();
    }
    return meter.figures();
}
