#include "tools/render/output_sink.h"

#include "tools/host/host_error.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
OutputSink& sinkOf(void* user) { return *static_cast<OutputSink*>(user); }

sf_count_t virtualLength(void* user) { return sinkOf(user).length(); }
sf_count_t virtualSeek(sf_count_t offset, int whence, void* user) { return sinkOf(user).seekTo(offset, whence); }
sf_count_t virtualRead(void* bytes, sf_count_t count, void* user) { return sinkOf(user).readAt(bytes, count); }
sf_count_t virtualWrite(const void* bytes, sf_count_t count, void* user) { return sinkOf(user).writeAt(bytes, count); }
sf_count_t virtualTell(void* user) { return sinkOf(user).position(); }

// Writes all of `count` bytes; returns 0 or the errno of the failure.
int writeFully(int descriptor, const char* bytes, std::size_t count, std::atomic<std::int64_t>& done) {
    while (count > 0) {
        const ssize_t got = ::write(descriptor, bytes, count);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            return ENOSPC;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        done.fetch_add(got, std::memory_order_relaxed);
    }
    return 0;
}
}  // namespace

OutputSink::OutputSink(int descriptor, Kind kind, std::string shownName)
    : descriptor(descriptor), kind(kind), name(std::move(shownName)) {
    if (kind == Kind::seekable) {
        const off_t start = lseek(descriptor, 0, SEEK_CUR);
        base = start > 0 ? start : 0;
        const off_t last = lseek(descriptor, 0, SEEK_END);
        end = last > base ? last - base : 0;
        lseek(descriptor, static_cast<off_t>(base), SEEK_SET);
    }
}

OutputSink::~OutputSink() {
    if (pipeWrite >= 0) {
        close(pipeWrite);
    }
    if (copier.joinable()) {
        copier.join();
    }
    if (pipeRead >= 0) {
        close(pipeRead);
    }
}

SNDFILE* OutputSink::open(SF_INFO& info) {
    if (kind == Kind::seekable) {
        static SF_VIRTUAL_IO io{virtualLength, virtualSeek, virtualRead, virtualWrite, virtualTell};
        return sf_open_virtual(&io, SFM_WRITE, &info, this);
    }
    int ends[2];
    if (pipe(ends) != 0) {
        throw HostError("cannot write " + name + ": " + std::strerror(errno));
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    SNDFILE* handle = sf_open_fd(pipeWrite, SFM_WRITE, &info, SF_FALSE);
    if (handle != nullptr) {
        // Started only now: a header written before a refusal stays in the pipe.
        copier = std::thread([this] { copyStream(); });
    }
    return handle;
}

void OutputSink::copyStream() {
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t got = ::read(pipeRead, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        // After a failure the rest is drained, so the encoder never waits on a full pipe.
        if (firstError.load(std::memory_order_relaxed) == 0) {
            firstError.store(writeFully(descriptor, buffer.data(), static_cast<std::size_t>(got), written),
                             std::memory_order_relaxed);
        }
    }
}

void OutputSink::finish() {
    if (pipeWrite >= 0) {
        close(pipeWrite);
        pipeWrite = -1;
    }
    if (copier.joinable()) {
        copier.join();
    }
    check();
}

void OutputSink::check() const {
    // While the copier runs this is an early word; finish() gives the last.
    if (const int error = firstError.load(std::memory_order_relaxed); error != 0) {
        throw HostError("cannot write " + name + ": " + std::strerror(error));
    }
}

std::int64_t OutputSink::writeAt(const void* bytes, std::int64_t count) {
    if (firstError.load(std::memory_order_relaxed) != 0) {
        return 0;
    }
    std::atomic<std::int64_t> done{0};
    firstError.store(writeFully(descriptor, static_cast<const char*>(bytes), static_cast<std::size_t>(count), done),
                     std::memory_order_relaxed);
    offset += done;
    written += done;
    end = std::max(end, offset);
    return done;
}

std::int64_t OutputSink::readAt(void* bytes, std::int64_t count) {
    ssize_t got = 0;
    do {
        got = ::read(descriptor, bytes, static_cast<std::size_t>(count));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        return 0;
    }
    offset += got;
    return got;
}

std::int64_t OutputSink::seekTo(std::int64_t to, int whence) {
    std::int64_t target = to;
    if (whence == SEEK_CUR) {
        target = offset + to;
    } else if (whence == SEEK_END) {
        target = end + to;
    }
    if (target < 0 || lseek(descriptor, static_cast<off_t>(base + target), SEEK_SET) < 0) {
        return -1;
    }
    offset = target;
    return offset;
}

std::int64_t OutputSink::length() { return end; }
