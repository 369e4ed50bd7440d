// The libsndfile format an output file gets. The major format comes from
// --type or the output's extension (standard output without --type keeps
// the input's); the encoding from --encoding, else the input's where the
// format holds it, else the nearest the format has: the same bit depth,
// then float, then 24 and 16 bits. Only what the installed libsndfile can
// write is offered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SampleEncoding;

struct WritableFormat {
    std::string extension;  // without the dot, lower case: "wav", "opus"
    int major;              // SF_FORMAT_WAV, ...
    std::string title;      // libsndfile's name of the major format
    std::vector<const SampleEncoding*> encodings;
};

// Every extension the renderer writes, in the order --help lists them.
const std::vector<WritableFormat>& writableFormats();

struct OutputRequest {
    std::optional<std::string> type;      // extension name; overrides the file's extension
    std::optional<std::string> encoding;  // an encoding name of sample_encoding.h
    int inputFormat = 0;                  // the input's libsndfile format; 0 for none
};

// Throws HostError for an extension the renderer does not write, or an
// encoding the format cannot hold (the message lists what it can hold).
int outputFormatFor(const std::filesystem::path& file, const OutputRequest& request);

// An output format fitted to the render's length: a WAV file that would
// pass the 4 GiB its 32-bit sizes hold is written as RF64 (with a note);
// one of unknown length as RF64 that libsndfile writes as plain WAV when it
// ends short enough. Other formats with 32-bit sizes that cannot hold the
// length are refused.
struct LengthFit {
    int format;
    bool downgradeWhenShort = false;  // RF64 for a WAV of unknown length
    std::optional<std::string> note;
};

// Room left for the header and chunks beside the samples.
constexpr std::uint64_t kHeaderAllowance = 1 << 20;

// `frames` is -1 when unknown. Throws HostError for a format that cannot
// hold the length.
LengthFit fitLength(int format, std::int64_t frames, int channels);

// The major format an extension names ("flac" gives SF_FORMAT_FLAC), or 0.
int majorOfExtension(const std::string& extension);

// The formats and their encodings, a line each, for --help.
std::string writableFormatListing();
