// What the tests of quorval-jack share: a JACK server of the test's own (the
// dummy driver, under a server name no other test uses), quorval-jack run as
// a child process, and a test client that plays a known signal into it and
// records what comes out.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// jackd -d dummy under its own name; JACK_DEFAULT_SERVER is set to it for
// this process and its children. running() is false when jackd is missing
// or did not start.
class DummyJackServer {
public:
    DummyJackServer(int sampleRate, int bufferSize);
    ~DummyJackServer();
    bool running() const { return pid > 0; }
    void kill();  // as a crash would: SIGKILL
    const std::string& name() const { return serverName; }

private:
    pid_t start();  // the server's process once it answers, or -1

    std::string serverName;
    int sampleRate;
    int bufferSize;
    pid_t pid = -1;
};

// A program run without a shell; its standard output and error go to one file.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                 const std::filesystem::path& outputFile);
    ~ChildProgram();
    void signal(int number);
    // The exit status, or -1 when it did not end in time (it is then killed).
    int wait(std::chrono::milliseconds limit);
    bool exited() const { return status >= 0; }
    std::string output() const;

private:
    pid_t pid = -1;
    int status = -1;
    std::filesystem::path outputFile;
};

// Two clients of the test: "qtest-source-PID" plays `signal` (stereo,
// interleaved) into the named ports from one cycle on, and "qtest-sink-PID"
// records the named ports from that same cycle on.
class SignalLoop {
public:
    SignalLoop();
    ~SignalLoop();
    bool open() const { return source != nullptr && sink != nullptr; }
    // Connects source outputs to `inputs`, and `outputs` to the sink's inputs.
    bool connect(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
    // Plays the signal once and answers what was recorded meanwhile
    // (interleaved, as long as the signal), or empty on a time-out.
    std::vector<float> play(const std::vector<float>& signal, int channels);
    jack_client_t* client() const { return sink; }

private:
    static int onSource(jack_nframes_t frames, void* self);
    static int onSink(jack_nframes_t frames, void* self);
    void disarm();

    jack_client_t* source = nullptr;
    jack_client_t* sink = nullptr;
    jack_port_t* sourcePorts[2] = {};
    jack_port_t* sinkPorts[2] = {};
    std::atomic<const std::vector<float>*> playing{nullptr};
    std::vector<float> recorded;
    int channels = 2;
    // The test's thread changes the buffers only while no callback is inside
    // (a handshake on `armed` and `inside`).
    std::atomic<bool> armed{false};
    std::atomic<int> inside{0};
    std::atomic<bool> started{false};
    std::atomic<jack_nframes_t> startFrame{0};
    std::atomic<std::size_t> played{0};
    std::atomic<std::size_t> recordedFrames{0};
};

// Waits until a port of this name exists on the test's server.
bool waitForPort(jack_client_t* client, const std::string& port, std::chrono::milliseconds limit);
