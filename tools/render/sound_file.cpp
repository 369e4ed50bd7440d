#include "tools/render/sound_file.h"

#include "tools/host/host_error.h"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const SampleEncoding& encodingOrClipping(int format) {
    // Formats outside the table are taken as codecs: clipped, never dithered.
    static constexpr SampleEncoding kOtherCodec{"", 0, 0, false};
    const SampleEncoding* known = encodingOfSubtype(format);
    return known != nullptr ? *known : kOtherCodec;
}
}  // namespace

std::string shownFileName(const std::filesystem::path& file) {
    return isStandardStream(file) ? "standard input" : quotedPath(file);
}

SoundFileReader::SoundFileReader(const std::filesystem::path& file) : name(shownFileName(file)) {
    SF_INFO info{};
    if (isStandardStream(file)) {
        handle = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (handle == nullptr) {
            throw HostError("cannot read standard input: " + std::string(sf_strerror(nullptr)) +
                            " (libsndfile reads WAV, AIFF, AU, OGG and MP3 from a pipe, not FLAC)");
        }
    } else {
        std::error_code status;
        if (!std::filesystem::exists(file, status)) {
            throw HostError("cannot read " + name + ": no such file");
        }
        if (std::filesystem::is_directory(file, status)) {
            throw HostError("cannot read " + name + ": it is a folder");
        }
        // fopen tells a permission problem apart from a format libsndfile does not know.
        if (std::FILE* probe = std::fopen(file.c_str(), "rb")) {
            std::fclose(probe);
        } else {
            throw HostError("cannot read " + name + ": " + std::strerror(errno));
        }
        handle = sf_open(file.c_str(), SFM_READ, &info);
        if (handle == nullptr) {
            throw HostError("cannot read " + name + ": " + sf_strerror(nullptr));
        }
    }
    // A stream's length is not in its header, nor that of a file written
    // into a pipe and saved: libsndfile then reports a huge count.
    constexpr sf_count_t kLongestPlausible = sf_count_t{1} << 40;  // 290 days at 44.1 kHz
    const bool lengthKnown = info.seekable != 0 && info.frames < kLongestPlausible;
    fileInfo = {lengthKnown ? info.frames : -1, info.channels, info.samplerate, info.format};
    for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind) {
        if (const char* text = sf_get_string(handle, kind); text != nullptr && *text != '\0') {
            fields.emplace_back(kind, text);
        }
    }
}

SoundFileReader::~SoundFileReader() {
    if (handle != nullptr) {
        sf_close(handle);
    }
}

std::int64_t SoundFileReader::read(double* interleaved, std::int64_t frames) {
    const sf_count_t got = sf_readf_double(handle, interleaved, frames);
    if (got < frames && sf_error(handle) != SF_ERR_NO_ERROR) {
        throw HostError("cannot read " + name + ": " + sf_strerror(handle));
    }
    return got;
}

SoundFileWriter::SoundFileWriter(OutputSink& sink, const std::filesystem::path& shownName, int format, int channels,
                                 int sampleRate, const WriteOptions& options)
    : name(isStandardStream(shownName) ? "standard output" : quotedPath(shownName)), sink(sink), channels(channels),
      quantizer(encodingOrClipping(format), options.dither, options.ditherSeed) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    if (sf_format_check(&info) == 0) {
        throw HostError("cannot write " + name + ": the format cannot hold " + std::to_string(channels) +
                        " channel(s) at " + std::to_string(sampleRate) + " Hz with this encoding");
    }
    handle = sink.open(info);
    if (handle == nullptr) {
        const std::string reason = sf_strerror(nullptr);
        if (reason.find("pipe") != std::string::npos) {
            throw HostError("cannot write " + name + ": libsndfile cannot write this format into a pipe or a device; " +
                            "use --type au, flac, ogg, opus, mp3 or raw, or write a file");
        }
        throw HostError("cannot write " + name + ": " + reason);
    }
    // The quantizer has clipped already; this keeps libsndfile's own
    // conversions inside codecs from wrapping around.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    for (const auto& [kind, text] : options.textFields) {
        sf_set_string(handle, kind, text.c_str());  // formats without the field refuse it
    }
}

SoundFileWriter::~SoundFileWriter() {
    if (handle != nullptr) {
        sf_close(handle);
    }
}

void SoundFileWriter::write(const double* interleaved, std::int64_t frames) {
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    sf_count_t written = 0;
    conditioned.resize(count);
    if (quantizer.writesIntegers()) {
        integers.resize(count);
        quantizer.toIntegers(interleaved, integers.data(), conditioned.data(), count);
        written = sf_writef_int(handle, integers.data(), frames);
    } else {
        quantizer.toSamples(interleaved, conditioned.data(), count);
        written = sf_writef_double(handle, conditioned.data(), frames);
    }
    // The system's reason first: an encoder may not pass a failed write on.
    sink.check();
    if (written != frames) {
        throw HostError("cannot write " + name + ": " + sf_strerror(handle));
    }
}

void SoundFileWriter::close() {
    SNDFILE* closing = handle;
    handle = nullptr;
    const int closed = sf_close(closing);
    sink.finish();
    if (closed != 0) {
        throw HostError("cannot write " + name + ": " + sf_error_number(closed));
    }
}
