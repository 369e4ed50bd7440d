// The JACK side of quorval-jack: one client with two inputs and two outputs
// (one each with --mono) whose process callback runs the effect at the
// server's rate and buffer size.
//
// A change of buffer size or rate re-sets the effect in JACK's own callback
// for it, on a thread of JACK's; the process callback never waits: should it
// meet a re-set under way, it writes silence for that cycle. Nothing in the process callback allocates, locks or calls
// the system.
#pragma once

#include "tools/jack/standalone_options.h"

#include <jack/jack.h>

#include <atomic>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

class PluginInstance;

class JackAudio {
public:
    // Opens the client; throws std::runtime_error with a message for the
    // user when no server answers (or JACK refuses the client).
    JackAudio(const StandaloneOptions& options, PluginInstance& plugin);
    ~JackAudio();

    JackAudio(const JackAudio&) = delete;
    JackAudio& operator=(const JackAudio&) = delete;

    // Activates the client and makes the connections the options ask for;
    // a connection that fails is a note in `notes`, not an error.
    void start(const StandaloneOptions& options, std::vector<std::string>& notes);
    // Deactivates and closes; safe to call twice, also after the server left.
    void stop();

    std::string clientName() const;
    std::uint64_t xruns() const { return xrunCount.load(std::memory_order_relaxed); }
    // The server shut down or dropped the client; `why` says what JACK said.
    bool serverGone() const { return gone.load(std::memory_order_relaxed); }
    std::string goneReason() const;

private:
    static int onProcess(jack_nframes_t frames, void* self);
    static int onBufferSize(jack_nframes_t frames, void* self);
    static int onSampleRate(jack_nframes_t rate, void* self);
    static int onXrun(void* self);
    static void onShutdown(jack_status_t code, const char* reason, void* self);
    static void onLatency(jack_latency_callback_mode_t mode, void* self);

    // Re-sets the effect for a new rate or buffer size (zero keeps the one
    // it has). JACK calls the two from threads of its own, and start() from
    // the main thread, so re-sets take turns.
    void reset(double rate, int frames);
    void connectPorts(const std::vector<std::string>& sources, bool inputs, std::vector<std::string>& notes);

    PluginInstance& plugin;
    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> inputs;
    std::vector<jack_port_t*> outputs;
    bool active = false;
    std::mutex resetTurn;
    double rate = 0.0;  // under resetTurn
    int frames = 0;     // under resetTurn

    // A re-set holds `resetting` while it runs; a cycle that meets it is silent.
    std::atomic<bool> resetting{false};
    std::atomic<bool> processing{false};
    std::atomic<std::uint64_t> xrunCount{0};
    std::atomic<bool> gone{false};
    char goneText[256] = {};
    std::atomic<bool> goneTextReady{false};
};
