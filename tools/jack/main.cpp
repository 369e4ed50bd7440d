// quorval-jack: the compressor as a JACK client, with its editor in a window
// of its own (or headless with --nogui).
#include "tools/host/host_error.h"
#include "tools/jack/editor_window.h"
#include "tools/jack/jack_audio.h"
#include "tools/jack/standalone_options.h"
#include "tools/jack/nsm_client.h"
#include "tools/jack/standalone_effect.h"
#include "tools/jack/standalone_state.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<int> endingSignal{0};

void onSignal(int signal) { endingSignal.store(signal); }

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &onSignal;
    // A signal that comes while JACK waits on its socket must not fail the
    // call: the flag is seen at the next turn of the main loop.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void say(const std::string& text) { std::cerr << "quorval-jack: " << text << std::endl; }

std::string windowTitle(const std::string& clientName, std::uint64_t xruns) {
    std::string title = "KRV Quorval - " + clientName;
    if (xruns > 0) {
        title += " - " + std::to_string(xruns) + (xruns == 1 ? " xrun" : " xruns");
    }
    return title;
}

// How long the program waits for a session manager to open its session.
constexpr auto kSessionOpenWait = std::chrono::seconds(10);
constexpr int kIdleMilliseconds = 20;

struct Run {
    StandaloneOptions options;
    StandaloneEffect effect;
    std::unique_ptr<NsmClient> nsm;
    std::unique_ptr<JackAudio> audio;
    std::string stateFile;

    bool saveState() {
        if (stateFile.empty()) {
            say("no settings folder is known (HOME is not set): the state is not kept");
            return false;
        }
        std::string problem;
        if (!saveStandaloneState(stateFile, effect.captureState(), problem)) {
            say("cannot save the state to " + stateFile + ": " + problem);
            return false;
        }
        return true;
    }

    void restoreState() {
        if (options.fresh || stateFile.empty()) {
            return;
        }
        StandaloneState state;
        std::string problem;
        if (loadStandaloneState(stateFile, state, problem) == StateLoad::loaded) {
            effect.restoreState(state);
        } else if (!problem.empty()) {
            say("the saved state " + stateFile + " is damaged (" + problem + "); starting from the defaults");
        }
    }
};

// Waits for the session manager's open; answers the session or nothing.
std::optional<NsmClient::Session> openSession(NsmClient& nsm) {
    const auto until = std::chrono::steady_clock::now() + kSessionOpenWait;
    while (!nsm.session() && !nsm.refusal() && endingSignal.load() == 0 && std::chrono::steady_clock::now() < until) {
        nsm.poll(100, [] { return std::optional<std::string>("the session is not open yet"); });
    }
    if (nsm.refusal()) {
        say("the session manager refused the client: " + *nsm.refusal());
    } else if (!nsm.session() && endingSignal.load() == 0) {
        say("the session manager did not open a session");
    }
    return nsm.session();
}

int runClient(Run& run) {
    std::vector<std::string> notes;
    run.effect.applyCommandLine(run.options, notes);
    for (const std::string& note : notes) {
        say("note: " + note);
    }
    std::unique_ptr<EditorWindow> window;
    if (run.options.gui) {
        window = std::make_unique<EditorWindow>(run.effect.instance(), windowTitle(run.audio->clientName(), 0));
    }
    notes.clear();
    run.audio->start(run.options, notes);
    for (const std::string& note : notes) {
        say(note);
    }
    if (run.nsm) {
        run.nsm->replyOpened();
    }
    std::uint64_t shownXruns = 0;
    bool windowClosed = false;
    while (endingSignal.load() == 0 && !run.audio->serverGone() && !windowClosed) {
        if (window) {
            windowClosed = !window->idle();
            if (run.audio->xruns() != shownXruns) {
                shownXruns = run.audio->xruns();
                window->setTitle(windowTitle(run.audio->clientName(), shownXruns));
            }
        }
        if (run.nsm) {
            run.nsm->poll(kIdleMilliseconds, [&]() -> std::optional<std::string> {
                if (run.saveState()) {
                    return std::nullopt;
                }
                return "cannot save the state to " + run.stateFile;
            });
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
        }
    }
    const bool gone = run.audio->serverGone();
    const std::uint64_t xruns = run.audio->xruns();
    window.reset();
    run.audio->stop();
    if (gone) {
        say(run.audio->goneReason().empty() ? "the JACK server went away"
                                            : "the JACK server went away: " + run.audio->goneReason());
    }
    // A session manager decides itself when the state is saved.
    if (!run.nsm) {
        run.saveState();
    }
    std::cerr << "quorval-jack: " << xruns << (xruns == 1 ? " xrun" : " xruns") << std::endl;
    return gone ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    StandaloneOptions options;
    try {
        options = parseStandaloneOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const StandaloneUsageError& error) {
        say(error.what());
        return 2;
    }
    if (options.help) {
        std::cout << standaloneUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "quorval-jack " << QUORVAL_VERSION << "\n";
        return 0;
    }
    installSignalHandlers();
    try {
        Run run{options, {}, {}, {}, {}};
        if (options.list) {
            std::cout << run.effect.describe();
            return 0;
        }
        if (const char* url = std::getenv("NSM_URL"); url != nullptr && url[0] != '\0') {
            run.nsm = std::make_unique<NsmClient>(url);
            run.nsm->announce(argc > 0 ? argv[0] : "quorval-jack");
            const std::optional<NsmClient::Session> session = openSession(*run.nsm);
            if (!session) {
                return endingSignal.load() != 0 ? 0 : 1;
            }
            run.options.clientName = session->clientName;
            run.stateFile = session->stateFile;
        }
        try {
            run.audio = std::make_unique<JackAudio>(run.options, run.effect.instance());
        } catch (const std::exception& error) {
            if (run.nsm) {
                run.nsm->replyOpenFailed(error.what());
            }
            throw;
        }
        if (!run.nsm) {
            run.stateFile = stateFileForClient(run.audio->clientName());
        }
        run.restoreState();
        return runClient(run);
    } catch (const HostError& error) {
        // An unknown program, parameter or value on the command line.
        say(error.what());
        return 2;
    } catch (const std::exception& error) {
        say(error.what());
        return 1;
    }
}
