// quorval-jack as a user runs it, on a JACK server of the test's own (the
// dummy driver): its ports, its sound against quorval-render's, a change of
// buffer size, the state it keeps, the faults it survives, a session
// manager, and its window.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "tests/support/virtual_display.h"
#include "tests/support/xtest_hand.h"
#include "tests/tools/jack/jack_test_support.h"
#include "tools/jack/standalone_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <lo/lo.h>
#include <sndfile.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
constexpr int kRate = 48000;
constexpr int kBuffer = 256;
constexpr double kLeadInSeconds = 1.0;

std::filesystem::path scratch(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    auto folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
                  ("quorval-jack-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Tone bursts that decay, loud enough to be compressed, interleaved stereo.
std::vector<float> toneBursts(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> signal(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i % (kRate / 4)) / kRate;
        const double envelope = 0.9 * std::exp(-8.0 * t);
        signal[2 * i] = static_cast<float>(envelope * std::sin(2 * M_PI * 220.0 * i / kRate));
        signal[2 * i + 1] = static_cast<float>(envelope * std::sin(2 * M_PI * 331.0 * i / kRate + 0.3));
    }
    return signal;
}

void writeFloatWav(const std::filesystem::path& file, const std::vector<float>& signal) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, out);
    sf_writef_float(out, signal.data(), static_cast<sf_count_t>(signal.size() / 2));
    sf_close(out);
}

std::vector<float> readWav(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) {
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    return samples;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    }
    return largest;
}

double energy(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return sum;
}

// JACK keeps a client's socket by its name alone, whatever the server, so the
// names of one test process are its own.
std::string unique(const std::string& name) { return name + "-" + std::to_string(getpid()); }

std::vector<std::string> clientPorts(const std::string& client) {
    return {client + ":in_1", client + ":in_2", client + ":out_1", client + ":out_2"};
}

struct Jack {
    std::filesystem::path folder;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;

    std::unique_ptr<ChildProgram> start(const std::string& log) const {
        std::vector<std::string> line{QUORVAL_JACK_PATH};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProgram>(line, environment, folder / log);
    }
};

StandaloneState savedState(const std::string& client) {
    StandaloneState state;
    std::string problem;
    EXPECT_EQ(StateLoad::loaded, loadStandaloneState(stateFileForClient(client), state, problem)) << problem;
    return state;
}

class QuorvalJack : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<DummyJackServer>(kRate, kBuffer);
        ASSERT_TRUE(server->running()) << "jackd -d dummy did not start (Debian's jackd2)";
    }
    std::unique_ptr<DummyJackServer> server;
};
}  // namespace

TEST_F(QuorvalJack, PlaysThroughTheCompressorAsTheRendererDoesAndKeepsGoingWhenTheBufferSizeChanges) {
    const auto folder = scratch("sound");
    const std::string name = unique("qsound");
    const Jack jack{folder, {"--nogui", "--fresh", "--program", "Bus Comp 1", "--jack-name", name}, {}};
    auto program = jack.start("jack.log");
    SignalLoop loop;
    ASSERT_TRUE(loop.open());
    for (const std::string& port : clientPorts(name)) {
        ASSERT_TRUE(waitForPort(loop.client(), port, 5s)) << port << "\n" << program->output();
    }
    ASSERT_TRUE(loop.connect({name + ":in_1", name + ":in_2"}, {name + ":out_1", name + ":out_2"}));

    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kLeadInSeconds * 1000)));
    const std::vector<float> signal = toneBursts(1.0);
    const std::vector<float> heard = loop.play(signal, 2);
    ASSERT_EQ(signal.size(), heard.size()) << program->output();

    // quorval-jack ran on silence before the signal came, which took the cell
    // from its start-up state to its rest on silence; the renderer gets the
    // same lead-in.
    std::vector<float> withLeadIn(static_cast<std::size_t>(2 * kLeadInSeconds * kRate), 0.0f);
    withLeadIn.insert(withLeadIn.end(), signal.begin(), signal.end());
    writeFloatWav(folder / "in.wav", withLeadIn);
    ChildProgram render({QUORVAL_RENDER_PATH, "--program", "Bus Comp 1", "--block", std::to_string(kBuffer), "--report",
                         "none", (folder / "in.wav").string(), (folder / "out.wav").string()},
                        {}, folder / "render.log");
    ASSERT_EQ(0, render.wait(30s)) << render.output();
    std::vector<float> rendered = readWav(folder / "out.wav");
    ASSERT_EQ(withLeadIn.size(), rendered.size());
    rendered.erase(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(withLeadIn.size() - signal.size()));
    EXPECT_LT(largestDifference(heard, rendered), 1e-6f);
    EXPECT_LT(energy(heard), 0.5 * energy(signal)) << "the program compresses";

    ASSERT_EQ(0, jack_set_buffer_size(loop.client(), 128));
    const std::vector<float> after = loop.play(toneBursts(0.5), 2);
    ASSERT_FALSE(after.empty());
    EXPECT_GT(energy(after), 1.0);
    EXPECT_FALSE(program->exited()) << program->output();

    program->signal(SIGTERM);
    EXPECT_EQ(0, program->wait(5s)) << program->output();
    EXPECT_NE(std::string::npos, program->output().find("xrun")) << program->output();
}

TEST_F(QuorvalJack, KeepsTheValuesTheSelectionAndTheNamesAcrossRuns) {
    const auto folder = scratch("state");
    const std::string name = unique("Вокал ☃");
    Jack jack{folder, {"--nogui", "--jack-name", name, "--fresh", "--program", "3", "--param", "Ratio=4:1"}, {}};
    auto first = jack.start("first.log");
    SignalLoop loop;
    ASSERT_TRUE(waitForPort(loop.client(), name + ":out_2", 5s)) << first->output();
    first->signal(SIGINT);
    ASSERT_EQ(0, first->wait(5s)) << first->output();
    const StandaloneState chosen = savedState(name);
    EXPECT_EQ(3, chosen.selectedProgram);

    // The second run starts from the saved state, and saves it again on SIGHUP.
    jack.arguments = {"--nogui", "--jack-name", name};
    auto second = jack.start("second.log");
    ASSERT_TRUE(waitForPort(loop.client(), name + ":out_2", 5s)) << second->output();
    second->signal(SIGHUP);
    ASSERT_EQ(0, second->wait(5s)) << second->output();
    const StandaloneState kept = savedState(name);
    EXPECT_EQ(3, kept.selectedProgram);
    EXPECT_EQ(chosen.programs[0].values, kept.programs[0].values);
    EXPECT_EQ(chosen.programs[0].name, kept.programs[0].name);
    EXPECT_EQ(chosen.programs[3].name, kept.programs[3].name);

    // A damaged state file is reported and the run starts afresh.
    std::ofstream(stateFileForClient(name), std::ios::trunc) << "format = text 1\nselected = text 99\n";
    auto third = jack.start("third.log");
    ASSERT_TRUE(waitForPort(loop.client(), name + ":out_2", 5s)) << third->output();
    third->signal(SIGTERM);
    ASSERT_EQ(0, third->wait(5s)) << third->output();
    EXPECT_NE(std::string::npos, third->output().find("is damaged")) << third->output();
    EXPECT_EQ(0, savedState(name).selectedProgram);
}

TEST_F(QuorvalJack, EndsWithAMessageWhenThereIsNoServerOrItGoesAway) {
    const auto folder = scratch("faults");
    const Jack lonely{folder, {"--nogui"}, {"JACK_DEFAULT_SERVER=no-such-server-" + std::to_string(getpid())}};
    const auto before = std::chrono::steady_clock::now();
    auto alone = lonely.start("alone.log");
    EXPECT_EQ(1, alone->wait(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
    EXPECT_NE(std::string::npos, alone->output().find("no JACK server is running")) << alone->output();

    const std::string name = unique("qfaults");
    const Jack jack{folder, {"--nogui", "--fresh", "--jack-name", name}, {}};
    auto program = jack.start("gone.log");
    {
        SignalLoop loop;
        ASSERT_TRUE(waitForPort(loop.client(), name + ":out_1", 5s)) << program->output();
    }
    std::filesystem::remove(stateFileForClient(name));
    server->kill();
    EXPECT_EQ(1, program->wait(10s)) << program->output();
    EXPECT_NE(std::string::npos, program->output().find("the JACK server went away")) << program->output();
    EXPECT_TRUE(std::filesystem::exists(stateFileForClient(name)));
}

namespace {
// A session manager of the test's own: it answers the announcement, opens a
// session, asks for a save, and notes every reply.
const char* oscString(const lo_arg* argument) { return reinterpret_cast<const char*>(argument); }

struct FakeSessionManager {
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    lo_address client = nullptr;
    std::vector<std::string> replies;

    ~FakeSessionManager() {
        if (client != nullptr) {
            lo_address_free(client);
        }
        lo_server_free(server);
    }
    std::string url() const { return "osc.udp://127.0.0.1:" + std::to_string(lo_server_get_port(server)) + "/"; }

    static int onMessage(const char* path, const char* types, lo_arg** argv, int argc, lo_message message, void* self) {
        auto& manager = *static_cast<FakeSessionManager*>(self);
        std::string line = path;
        for (int i = 0; i < argc; ++i) {
            if (types[i] == 's') {
                line += std::string(" ") + oscString(argv[i]);
            }
        }
        manager.replies.push_back(line);
        if (std::string(path) == "/nsm/server/announce" && manager.client == nullptr) {
            lo_address from = lo_message_get_source(message);
            manager.client = lo_address_new(lo_address_get_hostname(from), lo_address_get_port(from));
        }
        return 0;
    }
    // Waits for a message whose line starts with `start`.
    bool await(const std::string& start, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            for (const std::string& reply : replies) {
                if (reply.rfind(start, 0) == 0) {
                    return true;
                }
            }
            lo_server_recv_noblock(server, 50);
        }
        return false;
    }
};
}  // namespace

TEST_F(QuorvalJack, AnnouncesOpensAndSavesThroughASessionManager) {
    const auto folder = scratch("nsm");
    FakeSessionManager manager;
    ASSERT_NE(nullptr, manager.server);
    lo_server_add_method(manager.server, nullptr, nullptr, &FakeSessionManager::onMessage, &manager);
    const Jack jack{folder, {"--nogui"}, {"NSM_URL=" + manager.url()}};
    auto program = jack.start("nsm.log");

    ASSERT_TRUE(manager.await("/nsm/server/announce KRV Quorval", 5s)) << program->output();
    ASSERT_NE(nullptr, manager.client);
    lo_send_from(manager.client, manager.server, LO_TT_IMMEDIATE, "/reply", "ssss", "/nsm/server/announce", "hi",
                 "fake-nsm", ":server-control:");
    const std::string session = (folder / "session" / "nQuorval").string();
    const std::string clientId = unique("nQuorval");
    lo_send_from(manager.client, manager.server, LO_TT_IMMEDIATE, "/nsm/client/open", "sss", session.c_str(),
                 "KRV Quorval", clientId.c_str());
    ASSERT_TRUE(manager.await("/reply /nsm/client/open", 5s)) << program->output();
    SignalLoop loop;
    EXPECT_TRUE(waitForPort(loop.client(), clientId + ":in_1", 2s)) << "the manager's client id names the JACK client";

    lo_send_from(manager.client, manager.server, LO_TT_IMMEDIATE, "/nsm/client/save", "");
    ASSERT_TRUE(manager.await("/reply /nsm/client/save", 5s)) << program->output();
    StandaloneState state;
    std::string problem;
    EXPECT_EQ(StateLoad::loaded, loadStandaloneState(session + ".state", state, problem)) << problem;

    program->signal(SIGTERM);
    EXPECT_EQ(0, program->wait(5s)) << program->output();
}

namespace {
// The top-level window whose title starts with `title`, or 0.
Window findWindow(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::string(name).rfind(title, 0) == 0) {
                found = children[i];
            }
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

void closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
}  // namespace

TEST_F(QuorvalJack, ShowsTheEditorInItsOwnWindowThatEndsTheProgramWhenClosed) {
    VirtualDisplay screen("800x600x24");
    if (screen.displayName().empty()) {
        GTEST_SKIP() << "Xvfb could not start";
    }
    const auto folder = scratch("window");
    const std::string name = unique("qwindow");
    const Jack jack{folder, {"--fresh", "--jack-name", name}, {"DISPLAY=" + screen.displayName()}};
    auto program = jack.start("window.log");
    XTestHand hand(screen.displayName());
    ASSERT_NE(nullptr, hand.display());
    Window window = 0;
    for (int attempt = 0; attempt < 200 && window == 0; ++attempt) {
        window = findWindow(hand.display(), "KRV Quorval - " + name);
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(0u, window) << program->output();
    XWindowAttributes attributes{};
    XGetWindowAttributes(hand.display(), window, &attributes);
    EXPECT_EQ(400, attributes.width);
    EXPECT_EQ(309, attributes.height);
    std::this_thread::sleep_for(300ms);

    // The Compression knob, dragged up as a user would.
    hand.moveTo(200, 200);
    hand.button(true);
    for (int step = 1; step <= 12; ++step) {
        hand.moveTo(200, 200 - 5 * step);
    }
    hand.button(false);
    std::this_thread::sleep_for(200ms);

    closeWindow(hand.display(), window);
    ASSERT_EQ(0, program->wait(5s)) << program->output();
    const StandaloneState state = savedState(name);
    // The drag moved the working program away from the Default it started as.
    EXPECT_EQ(0, state.selectedProgram);
    EXPECT_GT(state.programs[0].values[5], state.programs[1].values[5]);
}
