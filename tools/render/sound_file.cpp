#include "sound_file.h"

#include "host_error.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

SoundFileReader::SoundFileReader(const std::filesystem::path& file) : file(file) {
    std::error_code status;
    if (!std::filesystem::exists(file, status)) {
        throw HostError("cannot read " + quotedPath(file) + ": no such file");
    }
    if (std::filesystem::is_directory(file, status)) {
        throw HostError("cannot read " + quotedPath(file) + ": it is a folder");
    }
    // fopen tells a permission problem apart from a format libsndfile does not know.
    if (std::FILE* probe = std::fopen(file.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        throw HostError("cannot read " + quotedPath(file) + ": " + std::strerror(errno));
    }
    SF_INFO info{};
    handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr) {
        throw HostError("cannot read " + quotedPath(file) + ": " + sf_strerror(nullptr));
    }
    fileInfo = {info.frames, info.channels, info.samplerate, info.format};
}

SoundFileReader::~SoundFileReader() {
    if (handle != nullptr) {
        sf_close(handle);
    }
}

std::int64_t SoundFileReader::read(double* interleaved, std::int64_t frames) {
    const sf_count_t got = sf_readf_double(handle, interleaved, frames);
    if (got < frames && sf_error(handle) != SF_ERR_NO_ERROR) {
        throw HostError("cannot read " + quotedPath(file) + ": " + sf_strerror(handle));
    }
    return got;
}

SoundFileWriter::SoundFileWriter(int descriptor, const std::filesystem::path& shownName,
                                 int format, int channels, int sampleRate)
    : name(quotedPath(shownName)) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    if (sf_format_check(&info) == 0) {
        throw HostError("cannot write " + name + ": the format cannot hold " +
                        std::to_string(channels) + " channel(s) at " + std::to_string(sampleRate) +
                        " Hz with this encoding");
    }
    handle = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (handle == nullptr) {
        throw HostError("cannot write " + name + ": " + sf_strerror(nullptr));
    }
    // Integer formats clip instead of wrapping around when the output is hot.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFileWriter::~SoundFileWriter() {
    if (handle != nullptr) {
        sf_close(handle);
    }
}

void SoundFileWriter::write(const double* interleaved, std::int64_t frames) {
    if (sf_writef_double(handle, interleaved, frames) != frames) {
        throw HostError("cannot write " + name + ": " + sf_strerror(handle));
    }
}

void SoundFileWriter::close() {
    SNDFILE* closing = handle;
    handle = nullptr;
    if (sf_close(closing) != 0) {
        throw HostError("cannot write " + name + ": closing failed (disk full?)");
    }
}
