// Audio files through libsndfile: a reader for any format it knows, from a
// file or from standard input, and a writer onto an open file (the
// temporary output, or standard output), both taking interleaved doubles.
// The writer rounds, dithers and clips as the encoding needs
// (output_quantizer.h) and carries the text fields over.
#pragma once

#include "tools/render/output_quantizer.h"
#include "tools/render/output_sink.h"
#include "tools/render/sound_metadata.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sf_private_tag;  // libsndfile's SNDFILE

// Title, artist, comment and the like: libsndfile's SF_STR_* kind, and text.
using TextFields = std::vector<std::pair<int, std::string>>;

struct SoundFileInfo {
    std::int64_t frames = 0;  // unknown (-1) for a stream
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
};

// libsndfile keeps the reason an open failed in one buffer for the whole
// process: opens that may fail, and the reading of that reason, hold this.
std::mutex& libraryOpenMutex();

// The name messages give standard input and output.
inline constexpr const char* kStandardStreamName = "-";
inline bool isStandardStream(const std::filesystem::path& file) { return file == kStandardStreamName; }
std::string shownFileName(const std::filesystem::path& file);  // "standard input" for "-"

class SoundFileReader {
public:
    // "-" reads standard input. Throws HostError for a missing, unreadable
    // or unknown file.
    explicit SoundFileReader(const std::filesystem::path& file);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    const SoundFileInfo& info() const { return fileInfo; }
    bool framesKnown() const { return fileInfo.frames >= 0; }
    const TextFields& textFields() const { return fields; }
    const SoundMetadata& metadata() const { return chunks; }
    // Reads up to `frames` frames; returns how many came, 0 at the end or
    // after a decoding error (kept for damage()).
    std::int64_t read(double* interleaved, std::int64_t frames);

    // After the last read: what was wrong with the file, or nothing. A
    // decoding error, or fewer frames than the header declares (a file cut
    // short, or a header that claims more than there is).
    std::optional<std::string> damage(std::int64_t framesRead) const;

private:
    std::string name;
    sf_private_tag* handle = nullptr;
    SoundFileInfo fileInfo;
    std::int64_t declaredFrames = -1;  // as the header says; -1 unknown
    std::optional<std::string> decodingError;
    TextFields fields;
    SoundMetadata chunks;
};

// The frames a header declares beyond those the file holds, from
// libsndfile's log of the file's chunks ("data : 2822400 (should be
// 999912)", or RF64's ds64 count against the frames found), for
// `bytesPerFrame`; 0 when the log shows no shortfall.
std::int64_t framesMissingFromLog(const std::string& log, int bytesPerFrame);

struct WriteOptions {
    bool dither = true;  // integer output only
    std::uint64_t ditherSeed = TpdfDither::kDefaultSeed;
    TextFields textFields;
    bool downgradeWhenShort = false;          // RF64 written as plain WAV when it ends short
    const SoundMetadata* metadata = nullptr;  // copied where the format holds it
};

class SoundFileWriter {
public:
    // Writes into `sink`, which stays the caller's. Throws HostError when
    // libsndfile cannot write this format, channel count or sample rate, or
    // cannot stream it into a pipe or a device.
    SoundFileWriter(OutputSink& sink, const std::filesystem::path& shownName, int format, int channels, int sampleRate,
                    const WriteOptions& options = {});
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(const double* interleaved, std::int64_t frames);  // throws HostError
    // The samples of the last write as they went into the file: rounded,
    // dithered and clipped as the encoding needs (before a codec's own loss).
    const double* lastWritten() const { return conditioned.data(); }
    // Throws HostError, also when any byte of the file failed to reach it.
    void close();

    // What of WriteOptions::metadata the format refused.
    const std::vector<std::string>& refusedMetadata() const { return refused; }

    const FullScaleExcess& excess() const { return quantizer.excess(); }
    bool keepsValuesBeyondFullScale() const { return quantizer.keepsValuesBeyondFullScale(); }

private:
    std::string name;
    OutputSink& sink;
    int channels;
    sf_private_tag* handle = nullptr;
    OutputQuantizer quantizer;
    std::vector<int> integers;
    std::vector<double> conditioned;
    std::vector<std::string> refused;
};
