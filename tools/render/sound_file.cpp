#include "tools/render/sound_file.h"

#include "tools/host/host_error.h"
#include "tools/render/sample_encoding.h"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The result refers either to the encoding table or to a static fallback, so it never dangles.
const SampleEncoding& encodingOrClipping(int format) {
    // Formats outside the table are taken as codecs: clipped, never dithered.
    static constexpr SampleEncoding kOtherCodec{"", 0, 0, false};
    const SampleEncoding* known = encodingOfSubtype(format);
    return known != nullptr ? *known : kOtherCodec;
}
}  // namespace

std::mutex& libraryOpenMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string shownFileName(const std::filesystem::path& file) {
    return isStandardStream(file) ? "standard input" : quotedPath(file);
}

SoundFileReader::SoundFileReader(const std::filesystem::path& file) : name(shownFileName(file)) {
    SF_INFO info{};
    if (isStandardStream(file)) {
        if (isatty(STDIN_FILENO) != 0) {
            throw HostError("standard input is a terminal: send the audio through a pipe, or name the file");
        }
        std::unique_lock lock(libraryOpenMutex());
        handle = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (handle != nullptr && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64) {
            // libsndfile loses the first frames of RF64 read from a pipe.
            sf_close(handle);
            throw HostError("cannot read RF64 from standard input: name the file instead");
        }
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
        const std::lock_guard lock(libraryOpenMutex());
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
    if (lengthKnown) {
        char log[16384] = "";
        sf_command(handle, SFC_GET_LOG_INFO, log, sizeof log);
        const int bytesPerFrame = storedBytesPerSample(info.format) * info.channels;
        declaredFrames = info.frames + (bytesPerFrame > 0 ? framesMissingFromLog(log, bytesPerFrame) : 0);
    }
    for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind) {
        if (const char* text = sf_get_string(handle, kind); text != nullptr && *text != '\0') {
            fields.emplace_back(kind, text);
        }
    }
    chunks = readSoundMetadata(handle);
}

SoundFileReader::~SoundFileReader() {
    if (handle != nullptr) {
        sf_close(handle);
    }
}

std::int64_t SoundFileReader::read(double* interleaved, std::int64_t frames) {
    if (decodingError) {
        return 0;
    }
    const sf_count_t got = sf_readf_double(handle, interleaved, frames);
    if (got < frames && sf_error(handle) != SF_ERR_NO_ERROR) {
        decodingError = sf_strerror(handle);
    }
    return got;
}

namespace {
std::string duration(double seconds) {
    char text[32];
    if (seconds < 60.0) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else {
        const auto whole = static_cast<long long>(seconds);
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    }
    return text;
}
}  // namespace

std::optional<std::string> SoundFileReader::damage(std::int64_t framesRead) const {
    const double rate = fileInfo.sampleRate;
    if (decodingError) {
        return name + " is damaged: decoding stopped after " + duration(static_cast<double>(framesRead) / rate) + " (" +
               *decodingError + "); the rest is missing from the output";
    }
    if (declaredFrames > framesRead) {
        return name + " is cut short or its header is wrong: " +
               duration(static_cast<double>(declaredFrames - framesRead) / rate) + " of the " +
               duration(static_cast<double>(declaredFrames) / rate) + " it declares are missing";
    }
    return std::nullopt;
}

std::int64_t framesMissingFromLog(const std::string& log, int bytesPerFrame) {
    // The chunks that hold the samples, by container.
    for (const char* chunk : {"data : ", "SSND : "}) {
        for (std::size_t at = log.find(chunk); at != std::string::npos; at = log.find(chunk, at + 1)) {
            long long declared = 0;
            long long actual = 0;
            if (std::sscanf(log.c_str() + at + std::strlen(chunk), "%lld (should be %lld)", &declared, &actual) == 2 &&
                declared > actual && actual >= 0) {
                return (declared - actual) / bytesPerFrame;
            }
        }
    }
    // RF64 keeps its sizes in a ds64 chunk, which libsndfile compares.
    const char* const kDs64 = "Calculated frame count ";
    if (const std::size_t at = log.find(kDs64); at != std::string::npos) {
        long long counted = 0;
        long long declared = 0;
        if (std::sscanf(log.c_str() + at + std::strlen(kDs64), "%lld does not match value from 'ds64' chunk of %lld",
                        &counted, &declared) == 2 &&
            declared > counted && counted >= 0) {
            return declared - counted;
        }
    }
    return 0;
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
    std::unique_lock lock(libraryOpenMutex());
    handle = sink.open(info);
    if (handle == nullptr) {
        const std::string reason = sf_strerror(nullptr);
        if (reason.find("pipe") != std::string::npos) {
            throw HostError("cannot write " + name + ": libsndfile cannot write this format into a pipe or a device; " +
                            "use --type au, flac, ogg, opus, mp3 or raw, or write a file");
        }
        throw HostError("cannot write " + name + ": " + reason);
    }
    lock.unlock();
    // The quantizer has clipped already; this keeps libsndfile's own
    // conversions inside codecs from wrapping around.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (options.downgradeWhenShort) {
        sf_command(handle, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    }
    for (const auto& [kind, text] : options.textFields) {
        sf_set_string(handle, kind, text.c_str());  // formats without the field refuse it
    }
    if (options.metadata != nullptr) {
        refused = writeSoundMetadata(handle, *options.metadata);
    }
}

// Ends a writer that was not closed, for instance after an exception; the result of sf_close is
// dropped here.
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
