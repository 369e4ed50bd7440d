// Where an encoder's bytes go, with every write checked. A seekable file
// (the temporary output, or standard output redirected into a file) is
// written through libsndfile's virtual I/O, so a write that fails, in the
// middle or in the encoder's last flush at close, is seen whatever the
// encoder does with the result. Anything else (a pipe, a FIFO, a character
// device) gets the encoder's bytes through a pipe of our own, which
// libsndfile takes as a stream (so only streaming formats open) and which a
// thread copies onward, checking each write there.
#pragma once

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class OutputSink {
public:
    enum class Kind { seekable, stream };

    // The descriptor stays the caller's. `shownName` is the output as messages give it.
    OutputSink(int descriptor, Kind kind, std::string shownName);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // Opens the encoder on the sink; null as sf_open_fd gives it. Nothing
    // reaches the destination unless the open succeeds.
    SNDFILE* open(SF_INFO& info);

    // After sf_close: waits for the last bytes to be copied. Throws
    // HostError with the system's reason when any write failed.
    void finish();

    // Throws HostError when a write has failed already.
    void check() const;

    std::int64_t bytesWritten() const { return written; }

    // For the virtual I/O callbacks.
    std::int64_t writeAt(const void* bytes, std::int64_t count);
    std::int64_t readAt(void* bytes, std::int64_t count);
    std::int64_t seekTo(std::int64_t offset, int whence);
    std::int64_t length();
    std::int64_t position() const { return offset; }

private:
    void copyStream();

    int descriptor;
    Kind kind;
    std::string name;
    std::int64_t base = 0;  // where the output starts in the descriptor
    std::int64_t offset = 0;
    std::int64_t end = 0;
    // Set by the copying thread while the encoder runs.
    std::atomic<std::int64_t> written{0};
    std::atomic<int> firstError{0};  // errno of the first failed write
    int pipeRead = -1;
    int pipeWrite = -1;
    std::thread copier;
};
