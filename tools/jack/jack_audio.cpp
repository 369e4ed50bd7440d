#include "tools/jack/jack_audio.h"

#include "tools/host/plugin_instance.h"

#include <jack/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {
std::string statusText(jack_status_t status) {
    if ((status & JackServerFailed) != 0 || (status & JackServerError) != 0) {
        return "no JACK server is running (start one, e.g. with qjackctl or jackd, or pass --start-server)";
    }
    if ((status & JackNameNotUnique) != 0) {
        return "the JACK client name is taken";
    }
    if ((status & JackVersionError) != 0) {
        return "the JACK server speaks another protocol version";
    }
    if ((status & JackShmFailure) != 0) {
        return "JACK's shared memory could not be reached";
    }
    return "JACK refused the client";
}
// JACK's own messages while it looks for a server repeat what the status
// says; once the client is open they are worth showing.
std::atomic<bool> showJackMessages{false};

void onJackMessage(const char* text) {
    if (showJackMessages.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "quorval-jack: JACK: %s\n", text);
    }
}
}  // namespace

JackAudio::JackAudio(const StandaloneOptions& options, PluginInstance& plugin) : plugin(plugin) {
    jack_set_error_function(&onJackMessage);
    jack_set_info_function(&onJackMessage);
    jack_status_t status{};
    const int options_ = options.startServer ? JackNullOption : JackNoStartServer;
    client = jack_client_open(options.clientName.c_str(), static_cast<jack_options_t>(options_), &status);
    if (client == nullptr) {
        throw std::runtime_error(statusText(status));
    }
    showJackMessages.store(true, std::memory_order_relaxed);
    // The names other programs and session files use to connect to us.
    static const char* const kStereoNames[2][2] = {{"in_1", "out_1"}, {"in_2", "out_2"}};
    static const char* const kMonoNames[2] = {"in", "out"};
    const int channels = options.mono ? 1 : 2;
    for (int channel = 0; channel < channels; ++channel) {
        const char* const* names = options.mono ? kMonoNames : kStereoNames[channel];
        jack_port_t* in = jack_port_register(client, names[0], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_port_t* out = jack_port_register(client, names[1], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (in == nullptr || out == nullptr) {
            jack_client_close(client);
            client = nullptr;
            throw std::runtime_error("JACK refused to make the client's ports");
        }
        inputs.push_back(in);
        outputs.push_back(out);
    }
    plugin.setSpeakerArrangement(channels, channels);
    jack_set_process_callback(client, &JackAudio::onProcess, this);
    jack_set_buffer_size_callback(client, &JackAudio::onBufferSize, this);
    jack_set_sample_rate_callback(client, &JackAudio::onSampleRate, this);
    jack_set_xrun_callback(client, &JackAudio::onXrun, this);
    jack_set_latency_callback(client, &JackAudio::onLatency, this);
    jack_on_info_shutdown(client, &JackAudio::onShutdown, this);
}

JackAudio::~JackAudio() { stop(); }

void JackAudio::start(const StandaloneOptions& options, std::vector<std::string>& notes) {
    // The effect starts from its settings as a host starts it: set up, then resumed.
    reset(jack_get_sample_rate(client), static_cast<int>(jack_get_buffer_size(client)));
    if (jack_activate(client) != 0) {
        throw std::runtime_error("JACK refused to activate the client");
    }
    active = true;
    std::vector<std::string> sources = options.connectIn;
    std::vector<std::string> targets = options.connectOut;
    if (options.connectPhysical) {
        const auto physical = [&](unsigned long direction) {
            std::vector<std::string> names;
            const char** ports =
                jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | direction);
            for (std::size_t i = 0; ports != nullptr && ports[i] != nullptr && i < inputs.size(); ++i) {
                names.emplace_back(ports[i]);
            }
            jack_free(ports);
            return names;
        };
        sources = physical(JackPortIsOutput);
        targets = physical(JackPortIsInput);
        if (sources.empty() || targets.empty()) {
            notes.push_back("--connect: the server has no physical " +
                            std::string(sources.empty() ? "capture" : "playback") + " ports");
        }
    }
    connectPorts(sources, true, notes);
    connectPorts(targets, false, notes);
}

void JackAudio::connectPorts(const std::vector<std::string>& others, bool toInputs, std::vector<std::string>& notes) {
    const std::vector<jack_port_t*>& ours = toInputs ? inputs : outputs;
    for (std::size_t i = 0; i < others.size() && i < ours.size(); ++i) {
        const char* own = jack_port_name(ours[i]);
        const int result =
            toInputs ? jack_connect(client, others[i].c_str(), own) : jack_connect(client, own, others[i].c_str());
        if (result != 0 && result != EEXIST) {
            notes.push_back("cannot connect " + std::string(toInputs ? others[i] : own) + " to " +
                            std::string(toInputs ? own : others[i]) + " (is there such a port?)");
        }
    }
}

void JackAudio::stop() {
    if (client == nullptr) {
        return;
    }
    if (active && !gone.load()) {
        jack_deactivate(client);
    }
    active = false;
    jack_client_close(client);
    client = nullptr;
}

std::string JackAudio::clientName() const { return client != nullptr ? jack_get_client_name(client) : ""; }

std::string JackAudio::goneReason() const { return goneTextReady.load() ? goneText : "the JACK server went away"; }

void JackAudio::reset(double newRate, int newFrames) {
    std::lock_guard turn(resetTurn);
    if (newRate > 0.0) {
        rate = newRate;
    }
    if (newFrames > 0) {
        frames = newFrames;
    }
    // Dekker's handshake with the process callback: each side raises its own
    // flag, then looks at the other's, so both must be sequentially consistent.
    resetting.store(true);
    while (processing.load()) {
        std::this_thread::yield();
    }
    plugin.suspend();
    plugin.setSampleRate(rate);
    plugin.setBlockSize(std::max(frames, 1));
    plugin.resume();
    resetting.store(false);
}

int JackAudio::onProcess(jack_nframes_t frames, void* self) {
    auto& audio = *static_cast<JackAudio*>(self);
    audio.processing.store(true);
    const std::size_t channels = audio.inputs.size();
    float* in[2] = {};
    float* out[2] = {};
    for (std::size_t c = 0; c < channels; ++c) {
        in[c] = static_cast<float*>(jack_port_get_buffer(audio.inputs[c], frames));
        out[c] = static_cast<float*>(jack_port_get_buffer(audio.outputs[c], frames));
    }
    if (channels == 1) {
        // The mono arrangement reads and writes the first channel only.
        in[1] = in[0];
        out[1] = out[0];
    }
    if (audio.resetting.load()) {
        for (std::size_t c = 0; c < channels; ++c) {
            std::fill(out[c], out[c] + frames, 0.0f);
        }
    } else {
        audio.plugin.processReplacing(in, out, static_cast<int>(frames));
    }
    audio.processing.store(false);
    return 0;
}

int JackAudio::onBufferSize(jack_nframes_t frames, void* self) {
    static_cast<JackAudio*>(self)->reset(0.0, static_cast<int>(frames));
    return 0;
}

int JackAudio::onSampleRate(jack_nframes_t rate, void* self) {
    static_cast<JackAudio*>(self)->reset(rate, 0);
    return 0;
}

int JackAudio::onXrun(void* self) {
    static_cast<JackAudio*>(self)->xrunCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void JackAudio::onShutdown(jack_status_t, const char* reason, void* self) {
    auto& audio = *static_cast<JackAudio*>(self);
    if (reason != nullptr && reason[0] != '\0') {
        std::strncpy(audio.goneText, reason, sizeof audio.goneText - 1);
        audio.goneTextReady.store(true);
    }
    audio.gone.store(true);
}

void JackAudio::onLatency(jack_latency_callback_mode_t mode, void* self) {
    // The effect adds no latency: each output reports what its input sees,
    // and each input what its output sees.
    auto& audio = *static_cast<JackAudio*>(self);
    for (std::size_t c = 0; c < audio.inputs.size(); ++c) {
        jack_latency_range_t range{};
        if (mode == JackCaptureLatency) {
            jack_port_get_latency_range(audio.inputs[c], JackCaptureLatency, &range);
            jack_port_set_latency_range(audio.outputs[c], JackCaptureLatency, &range);
        } else {
            jack_port_get_latency_range(audio.outputs[c], JackPlaybackLatency, &range);
            jack_port_set_latency_range(audio.inputs[c], JackPlaybackLatency, &range);
        }
    }
}
