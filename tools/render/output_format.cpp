#include "output_format.h"

#include "host_error.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace {
std::string lowerCaseExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

int encodingFormat(const std::string& encoding) {
    if (encoding == "float") {
        return SF_FORMAT_FLOAT;
    }
    if (encoding == "double") {
        return SF_FORMAT_DOUBLE;
    }
    if (encoding == "pcm16") {
        return SF_FORMAT_PCM_16;
    }
    if (encoding == "pcm24") {
        return SF_FORMAT_PCM_24;
    }
    if (encoding == "pcm32") {
        return SF_FORMAT_PCM_32;
    }
    throw HostError("unknown sample encoding \"" + encoding + "\"");
}
}  // namespace

int outputFormatFor(const std::filesystem::path& file, const std::optional<std::string>& encoding) {
    const std::string extension = lowerCaseExtension(file);
    int major = 0;
    int defaultEncoding = SF_FORMAT_FLOAT;
    if (extension == ".wav") {
        major = SF_FORMAT_WAV;
    } else if (extension == ".aif" || extension == ".aiff") {
        major = SF_FORMAT_AIFF;
    } else if (extension == ".flac") {
        major = SF_FORMAT_FLAC;
        defaultEncoding = SF_FORMAT_PCM_24;
    } else {
        throw HostError("cannot tell the output format of " + quotedPath(file) +
                        ": use the extension .wav, .aif, .aiff or .flac");
    }
    const int sampleEncoding = encoding ? encodingFormat(*encoding) : defaultEncoding;
    if (major == SF_FORMAT_FLAC && sampleEncoding != SF_FORMAT_PCM_16 &&
        sampleEncoding != SF_FORMAT_PCM_24) {
        throw HostError("FLAC holds integer samples of at most 24 bits: use --encoding pcm16 or pcm24");
    }
    return major | sampleEncoding;
}
