// Audio files through libsndfile: a reader for any format it knows, and a
// writer onto an open file (the temporary output), both reading and
// writing interleaved doubles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sf_private_tag;  // libsndfile's SNDFILE

struct SoundFileInfo {
    std::int64_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
};

class SoundFileReader {
public:
    // Throws HostError for a missing, unreadable or unknown file.
    explicit SoundFileReader(const std::filesystem::path& file);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    const SoundFileInfo& info() const { return fileInfo; }
    // Reads up to `frames` frames; returns how many came. Throws HostError
    // on a read error.
    std::int64_t read(double* interleaved, std::int64_t frames);

private:
    std::filesystem::path file;
    sf_private_tag* handle = nullptr;
    SoundFileInfo fileInfo;
};

class SoundFileWriter {
public:
    // Writes onto `descriptor`, which stays the caller's. Throws HostError when libsndfile cannot write
    // this format, channel count or sample rate.
    SoundFileWriter(int descriptor, const std::filesystem::path& shownName, int format,
                    int channels, int sampleRate);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(const double* interleaved, std::int64_t frames);  // throws HostError
    void close();                                                // throws HostError

private:
    std::string name;
    sf_private_tag* handle = nullptr;
};
