#include "tests/tools/jack/jack_test_support.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            const std::string& outputFile) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    for (const std::string& extra : extraEnvironment) {
        const std::string key = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        environment.push_back(extra);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool serverAnswers() {
    jack_status_t status{};
    // JACK keeps a client's socket by its name alone, whatever the server: each
    // test process gives its clients names of their own.
    const std::string name = "qtest-probe-" + std::to_string(getpid());
    jack_client_t* probe = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (probe == nullptr) {
        return false;
    }
    jack_client_close(probe);
    return true;
}

void quiet(const char*) {}
}  // namespace

DummyJackServer::DummyJackServer(int sampleRate, int bufferSize)
    : serverName("quorval-test-" + std::to_string(getpid())), sampleRate(sampleRate), bufferSize(bufferSize) {
    setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    pid = start();
}

pid_t DummyJackServer::start() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string log = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + serverName + ".log";
    // Synchronous (-S): each cycle waits for every client, so a test slowed down by
    // a sanitizer or a busy machine hears late cycles rather than missing ones.
    const pid_t started = spawn({"jackd", "--no-realtime", "-S", "-n", serverName, "-d", "dummy", "-r",
                                 std::to_string(sampleRate), "-p", std::to_string(bufferSize)},
                                {}, log);
    // A server starting beside a sanitized build can take seconds.
    for (int attempt = 0; started > 0 && attempt < 200; ++attempt) {
        if (serverAnswers()) {
            return started;
        }
        if (waitpid(started, nullptr, WNOHANG) == started) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (started > 0) {
        ::kill(started, SIGKILL);
        waitpid(started, nullptr, 0);
    }
    return -1;
}

DummyJackServer::~DummyJackServer() {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    // A server that hangs on its way out (waiting for a client) is killed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    kill();
}

void DummyJackServer::kill() {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    // A killed server keeps its place in JACK's table of servers, which holds
    // eight; a server of the same name takes it over, and leaves it cleanly.
    const pid_t heir = start();
    if (heir > 0) {
        ::kill(heir, SIGTERM);
        waitpid(heir, nullptr, 0);
    }
}

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                           const std::filesystem::path& outputFile)
    : outputFile(outputFile) {
    pid = spawn(arguments, extraEnvironment, outputFile.string());
}

ChildProgram::~ChildProgram() {
    if (pid > 0 && status < 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void ChildProgram::signal(int number) {
    if (pid > 0 && status < 0) {
        ::kill(pid, number);
    }
}

int ChildProgram::wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (pid > 0 && status < 0) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            status = -1;
            pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

std::string ChildProgram::output() const {
    std::ifstream file(outputFile);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

SignalLoop::SignalLoop() {
    const std::string id = std::to_string(getpid());
    source = jack_client_open(("qtest-source-" + id).c_str(), JackNoStartServer, nullptr);
    sink = jack_client_open(("qtest-sink-" + id).c_str(), JackNoStartServer, nullptr);
    if (!open()) {
        return;
    }
    for (int c = 0; c < 2; ++c) {
        const std::string suffix = std::to_string(c + 1);
        sourcePorts[c] =
            jack_port_register(source, ("out_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        sinkPorts[c] = jack_port_register(sink, ("in_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback(source, &SignalLoop::onSource, this);
    jack_set_process_callback(sink, &SignalLoop::onSink, this);
    jack_activate(source);
    jack_activate(sink);
}

SignalLoop::~SignalLoop() {
    for (jack_client_t* client : {source, sink}) {
        if (client != nullptr) {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }
}

bool SignalLoop::connect(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    // A client's ports appear before it is active, and JACK connects only the
    // ports of active clients: each connection is tried until it holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto connectPort = [&](const char* from, const char* to) {
        while (true) {
            const int result = jack_connect(sink, from, to);
            if (result == 0 || result == EEXIST) {
                return true;
            }
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    bool ok = true;
    for (std::size_t c = 0; c < inputs.size(); ++c) {
        ok = connectPort(jack_port_name(sourcePorts[c]), inputs[c].c_str()) && ok;
    }
    for (std::size_t c = 0; c < outputs.size(); ++c) {
        ok = connectPort(outputs[c].c_str(), jack_port_name(sinkPorts[c])) && ok;
    }
    return ok;
}

void SignalLoop::disarm() {
    armed = false;
    while (inside.load() > 0) {
        std::this_thread::yield();
    }
}

std::vector<float> SignalLoop::play(const std::vector<float>& signal, int channelCount) {
    disarm();
    channels = channelCount;
    const std::size_t frames = signal.size() / static_cast<std::size_t>(channels);
    recorded.assign(signal.size(), 0.0f);
    playing = &signal;
    played = 0;
    recordedFrames = 0;
    started = false;
    armed = true;
    const double seconds = static_cast<double>(frames) / jack_get_sample_rate(sink);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000 + int(seconds * 4000));
    while (recordedFrames.load() < frames && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    disarm();
    playing = nullptr;
    if (recordedFrames.load() < frames) {
        return {};
    }
    return recorded;
}

int SignalLoop::onSource(jack_nframes_t frames, void* self) {
    auto& loop = *static_cast<SignalLoop*>(self);
    float* out[2] = {static_cast<float*>(jack_port_get_buffer(loop.sourcePorts[0], frames)),
                     static_cast<float*>(jack_port_get_buffer(loop.sourcePorts[1], frames))};
    std::memset(out[0], 0, frames * sizeof(float));
    std::memset(out[1], 0, frames * sizeof(float));
    ++loop.inside;
    if (!loop.armed.load() || loop.playing == nullptr) {
        --loop.inside;
        return 0;
    }
    if (!loop.started.load()) {
        loop.startFrame = jack_last_frame_time(loop.source);
        loop.started = true;
    }
    const std::vector<float>& signal = *loop.playing.load();
    const std::size_t total = signal.size() / static_cast<std::size_t>(loop.channels);
    std::size_t at = loop.played.load();
    for (jack_nframes_t i = 0; i < frames && at < total; ++i, ++at) {
        for (int c = 0; c < loop.channels; ++c) {
            out[c][i] = signal[at * static_cast<std::size_t>(loop.channels) + static_cast<std::size_t>(c)];
        }
    }
    loop.played = at;
    --loop.inside;
    return 0;
}

int SignalLoop::onSink(jack_nframes_t frames, void* self) {
    auto& loop = *static_cast<SignalLoop*>(self);
    // The sink runs after the source in the same cycle, so both see the same frame time.
    ++loop.inside;
    if (!loop.armed.load() || !loop.started.load() || jack_last_frame_time(loop.sink) < loop.startFrame.load()) {
        --loop.inside;
        return 0;
    }
    const float* in[2] = {static_cast<const float*>(jack_port_get_buffer(loop.sinkPorts[0], frames)),
                          static_cast<const float*>(jack_port_get_buffer(loop.sinkPorts[1], frames))};
    const std::size_t total = loop.recorded.size() / static_cast<std::size_t>(loop.channels);
    std::size_t at = loop.recordedFrames.load();
    for (jack_nframes_t i = 0; i < frames && at < total; ++i, ++at) {
        for (int c = 0; c < loop.channels; ++c) {
            loop.recorded[at * static_cast<std::size_t>(loop.channels) + static_cast<std::size_t>(c)] = in[c][i];
        }
    }
    loop.recordedFrames = at;
    --loop.inside;
    return 0;
}

bool waitForPort(jack_client_t* client, const std::string& port, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (jack_port_by_name(client, port.c_str()) != nullptr) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
