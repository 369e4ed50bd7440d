#include "tools/render/output_format.h"

#include "tools/host/host_error.h"
#include "tools/render/sample_encoding.h"
#include "tools/render/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// Ties one extension to a major format. Two entries may share a major format and differ in
// `onlySubtype`: .ogg takes any encoding that Ogg can hold, .opus just Opus.
struct ExtensionEntry {
    const char* extension;
    int major;
    int onlySubtype;  // 0: every encoding libsndfile allows
};

// Where libsndfile names one extension for several formats ("wav" for
// three, "mat" for two), the common one wins; Ogg Opus gets its own.
constexpr std::array kExtensions{
    ExtensionEntry{"wav", SF_FORMAT_WAV, 0},
    ExtensionEntry{"aif", SF_FORMAT_AIFF, 0},
    ExtensionEntry{"aiff", SF_FORMAT_AIFF, 0},
    ExtensionEntry{"flac", SF_FORMAT_FLAC, 0},
    ExtensionEntry{"ogg", SF_FORMAT_OGG, 0},
    ExtensionEntry{"oga", SF_FORMAT_OGG, 0},
    ExtensionEntry{"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},
    ExtensionEntry{"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III},
    ExtensionEntry{"caf", SF_FORMAT_CAF, 0},
    ExtensionEntry{"w64", SF_FORMAT_W64, 0},
    ExtensionEntry{"rf64", SF_FORMAT_RF64, 0},
    ExtensionEntry{"au", SF_FORMAT_AU, 0},
    ExtensionEntry{"snd", SF_FORMAT_AU, 0},
    ExtensionEntry{"raw", SF_FORMAT_RAW, 0},
    ExtensionEntry{"avr", SF_FORMAT_AVR, 0},
    ExtensionEntry{"htk", SF_FORMAT_HTK, 0},
    ExtensionEntry{"iff", SF_FORMAT_SVX, 0},
    ExtensionEntry{"mat", SF_FORMAT_MAT5, 0},
    ExtensionEntry{"mpc", SF_FORMAT_MPC2K, 0},
    ExtensionEntry{"paf", SF_FORMAT_PAF, 0},
    ExtensionEntry{"pvf", SF_FORMAT_PVF, 0},
    ExtensionEntry{"sd2", SF_FORMAT_SD2, 0},
    ExtensionEntry{"sds", SF_FORMAT_SDS, 0},
    ExtensionEntry{"sf", SF_FORMAT_IRCAM, 0},
    ExtensionEntry{"voc", SF_FORMAT_VOC, 0},
    ExtensionEntry{"wve", SF_FORMAT_WVE, 0},
    ExtensionEntry{"xi", SF_FORMAT_XI, 0},
};

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes outside ASCII can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// libsndfile's own names of the major formats it was built with.
std::optional<std::string> libraryFormatTitle(int major) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // `format` carries the index into the call and comes back as the number of the major
        // format, which the test below compares.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.format == major) {
            std::string title = info.name;
            // Keeps the first word, so "WAV (Microsoft)" becomes "WAV". Without a space, find()
            // returns npos and the whole name stays.
            return title.substr(0, title.find(' '));
        }
    }
    return std::nullopt;
}

// A file in memory, for trying a format out.
struct MemoryFile {
    std::vector<char> bytes;
    sf_count_t position = 0;

    static MemoryFile& of(void* user) { return *static_cast<MemoryFile*>(user); }
    static sf_count_t length(void* user) { return static_cast<sf_count_t>(of(user).bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        MemoryFile& file = of(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : length(user);
        if (base + offset < 0) {
            return -1;
        }
        file.position = base + offset;
        return file.position;
    }
    static sf_count_t read(void* to, sf_count_t count, void* user) {
        MemoryFile& file = of(user);
        const sf_count_t available = std::max<sf_count_t>(0, length(user) - file.position);
        const sf_count_t taken = std::min(count, available);
        std::memcpy(to, file.bytes.data() + file.position, static_cast<std::size_t>(taken));
        file.position += taken;
        return taken;
    }
    static sf_count_t write(const void* from, sf_count_t count, void* user) {
        MemoryFile& file = of(user);
        if (file.position + count > length(user)) {
            file.bytes.resize(static_cast<std::size_t>(file.position + count));
        }
        std::memcpy(file.bytes.data() + file.position, from, static_cast<std::size_t>(count));
        file.position += count;
        return count;
    }
    static sf_count_t tell(void* user) { return of(user).position; }
};

// Writes a moment of silence in the format and reads it back: libsndfile
// accepts some pairs it cannot write (MP3 in WAV) or writes files it cannot
// read again (SD2 outside a resource fork).
bool writesAndReadsBack(const SF_INFO& wanted) {
    // SD2 keeps its header in a resource fork beside the file: libsndfile
    // would make one in the working folder, and cannot write it into a
    // file it did not open by name.
    if ((wanted.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2) {
        return false;
    }
    SF_VIRTUAL_IO io{MemoryFile::length, MemoryFile::seek, MemoryFile::read, MemoryFile::write, MemoryFile::tell};
    MemoryFile file;
    SF_INFO info = wanted;
    SNDFILE* writing = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (writing == nullptr) {
        return false;
    }
    constexpr sf_count_t kSamples = 2048;
    const std::vector<double> silence(kSamples, 0.0);
    const sf_count_t frames = kSamples / info.channels;
    const bool written =
        sf_writef_double(writing, silence.data(), frames) == frames && sf_error(writing) == SF_ERR_NO_ERROR;
    if (sf_close(writing) != 0 || !written) {
        return false;
    }
    // libsndfile tells MP3 by the file's name alone, which memory has not.
    if ((wanted.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        return true;
    }
    file.position = 0;
    SF_INFO back{};
    if ((wanted.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) {
        back = wanted;
    }
    SNDFILE* reading = sf_open_virtual(&io, SFM_READ, &back, &file);
    if (reading == nullptr) {
        return false;
    }
    sf_close(reading);
    return back.channels == wanted.channels;
}

// Some encodings hold only mono, or only low rates: any of these will do.
bool libraryWrites(int format) {
    for (const int channels : {2, 1}) {
        for (const int rate : {48000, 8000}) {
            SF_INFO info{};
            info.format = format;
            info.channels = channels;
            info.samplerate = rate;
            if (sf_format_check(&info) != 0) {
                return writesAndReadsBack(info);
            }
        }
    }
    return false;
}

// Keeps the order of the table. An entry drops out when the library does not know its major format
// or accepts none of its encodings, so no format in the result has an empty `encodings`;
// nearestEncoding() relies on that when it calls front().
std::vector<WritableFormat> findWritableFormats() {
    std::vector<WritableFormat> formats;
    for (const ExtensionEntry& entry : kExtensions) {
        const std::optional<std::string> title = libraryFormatTitle(entry.major);
        if (!title) {
            continue;
        }
        WritableFormat format{entry.extension, entry.major, *title, {}};
        for (const SampleEncoding& encoding : sampleEncodings()) {
            // The cheap subtype test comes first, so for .mp3 the library is asked about MPEG
            // layer III alone.
            if ((entry.onlySubtype == 0 || entry.onlySubtype == encoding.subtype) &&
                libraryWrites(entry.major | encoding.subtype)) {
                format.encodings.push_back(&encoding);
            }
        }
        if (!format.encodings.empty()) {
            formats.push_back(std::move(format));
        }
    }
    return formats;
}

// Compares exactly, so the caller passes lower case without the dot. Null means that the extension
// is not writable here.
const WritableFormat* formatWithExtension(const std::string& extension) {
    for (const WritableFormat& format : writableFormats()) {
        if (format.extension == extension) {
            return &format;
        }
    }
    return nullptr;
}

std::string extensionList() {
    std::string list;
    for (const WritableFormat& format : writableFormats()) {
        // The dot is part of the separator: "wav" and "flac" give ".wav, .flac".
        list += list.empty() ? "." : ", .";
        list += format.extension;
    }
    return list;
}

std::string encodingList(const WritableFormat& format) {
    std::string list;
    for (const SampleEncoding* encoding : format.encodings) {
        if (!list.empty()) {
            list += ' ';
        }
        list += encoding->name;
    }
    return list;
}

// Compares addresses, not contents, so `encoding` must point to the shared entry that
// sampleEncodings() holds. Null is never found.
bool holds(const WritableFormat& format, const SampleEncoding* encoding) {
    return std::find(format.encodings.begin(), format.encodings.end(), encoding) != format.encodings.end();
}

// The input's encoding, or the nearest one the format holds.
const SampleEncoding* nearestEncoding(const WritableFormat& format, int inputFormat) {
    const SampleEncoding* input = inputFormat != 0 ? encodingOfSubtype(inputFormat) : nullptr;
    if (input != nullptr && holds(format, input)) {
        return input;
    }
    // Looks for the same bit depth under another subtype. Encodings with 0 integer bits are kept
    // out, or two unrelated codecs would count as equally deep.
    if (input != nullptr && input->integerBits > 0) {
        for (const SampleEncoding* candidate : format.encodings) {
            if (candidate->integerBits == input->integerBits) {
                return candidate;
            }
        }
    }
    // Also the path for input format 0, where there is nothing to match. A format with none of
    // these three gets the first encoding it holds.
    for (const char* name : {"float", "pcm24", "pcm16"}) {
        if (holds(format, encodingNamed(name))) {
            return encodingNamed(name);
        }
    }
    return format.encodings.front();
}

// The first entry in table order wins, so an Ogg input finds .ogg, with all its encodings, before
// .opus.
const WritableFormat* formatOfMajor(int major) {
    for (const WritableFormat& format : writableFormats()) {
        if (format.major == major) {
            return &format;
        }
    }
    return nullptr;
}
}  // namespace

const std::vector<WritableFormat>& writableFormats() {
    static const std::vector<WritableFormat> formats = [] {
        const std::lock_guard lock(libraryOpenMutex());
        return findWritableFormats();
    }();
    return formats;
}

int outputFormatFor(const std::filesystem::path& file, const OutputRequest& request) {
    const WritableFormat* format = nullptr;
    if (request.type) {
        format = formatWithExtension(lowerCase(*request.type));
        if (format == nullptr) {
            throw HostError("unknown output type \"" + *request.type + "\": give one of " + extensionList());
        }
    } else if (isStandardStream(file)) {
        // The mask leaves just the major format of the input. With input format 0 nothing matches,
        // and the message asks for --type.
        format = formatOfMajor(request.inputFormat & SF_FORMAT_TYPEMASK);
        if (format == nullptr) {
            throw HostError("cannot write the input's format to standard output: choose one with --type");
        }
    } else {
        const std::string extension = lowerCase(file.extension().string());
        // extension() includes the dot: ".WAV" is looked up as "wav". The size test turns away
        // both a missing extension and a name that ends in a bare dot.
        format = extension.size() > 1 ? formatWithExtension(extension.substr(1)) : nullptr;
        if (format == nullptr) {
            throw HostError("cannot tell the output format of " + quotedPath(file) + ": use one of the extensions " +
                            extensionList());
        }
    }
    const SampleEncoding* encoding = nullptr;
    if (request.encoding) {
        encoding = encodingNamed(*request.encoding);
        // A misspelt name and a known encoding that this format lacks get the same answer, the
        // list of what fits.
        if (encoding == nullptr || !holds(*format, encoding)) {
            throw HostError(format->title + " (." + format->extension + ") cannot hold " + *request.encoding +
                            " samples: use --encoding " + encodingList(*format));
        }
    } else {
        encoding = nearestEncoding(*format, request.inputFormat);
    }
    // Major format and subtype use separate bits. The endianness bits stay 0, which means the file
    // format's default byte order.
    return format->major | encoding->subtype;
}

LengthFit fitLength(int format, std::int64_t frames, int channels) {
    const int major = format & SF_FORMAT_TYPEMASK;
    if (frames < 0) {
        if (major == SF_FORMAT_WAV) {
            return {SF_FORMAT_RF64 | (format & SF_FORMAT_SUBMASK), true, std::nullopt};
        }
        return {format, false, std::nullopt};
    }
    // Formats whose sizes are 64-bit, or that count no bytes in a header.
    constexpr int kUnlimited[] = {SF_FORMAT_RF64, SF_FORMAT_W64,  SF_FORMAT_CAF, SF_FORMAT_FLAC,
                                  SF_FORMAT_OGG,  SF_FORMAT_MPEG, SF_FORMAT_RAW};
    const int bytesPerSample = storedBytesPerSample(format);
    if (bytesPerSample == 0 || std::find(std::begin(kUnlimited), std::end(kUnlimited), major) != std::end(kUnlimited)) {
        return {format, false, std::nullopt};
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) *
                                static_cast<std::uint64_t>(bytesPerSample);
    constexpr std::uint64_t kLargest32BitSize = 0xffff'ffffULL;
    if (bytes + kHeaderAllowance <= kLargest32BitSize) {
        return {format, false, std::nullopt};
    }
    char size[32];
    std::snprintf(size, sizeof size, "%.2f GiB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    if (major == SF_FORMAT_WAV) {
        return {SF_FORMAT_RF64 | (format & SF_FORMAT_SUBMASK), false,
                std::string("the output holds ") + size +
                    " of samples, more than a WAV file's 4 GiB: it is written as RF64"};
    }
    const std::optional<std::string> title = libraryFormatTitle(major);
    throw HostError("the output would hold " + std::string(size) + " of samples, more than " +
                    title.value_or("this format") + "'s 4 GiB: use .rf64, .w64, .caf or .flac");
}

int majorOfExtension(const std::string& extension) {
    const WritableFormat* format = formatWithExtension(lowerCase(extension));
    return format != nullptr ? format->major : 0;
}

std::string writableFormatListing() {
    constexpr std::size_t kIndent = 9;
    constexpr std::size_t kWidth = 79;
    std::string listing;
    for (const WritableFormat& format : writableFormats()) {
        std::string line = "  ." + format.extension;
        // Pads with spaces so that the encodings start in one column; an extension of more than
        // six letters would be cut.
        line.resize(kIndent, ' ');
        std::size_t column = kIndent;
        for (const SampleEncoding* encoding : format.encodings) {
            const std::size_t length = std::char_traits<char>::length(encoding->name);
            // The 1 is the space before the name: from column 70, eight letters end at 79 and fit,
            // nine move to a new line. The first test keeps a very long name from leaving an empty
            // line.
            if (column > kIndent && column + 1 + length > kWidth) {
                line += '\n';
                line.append(kIndent, ' ');
                column = kIndent;
            } else if (column > kIndent) {
                line += ' ';
                ++column;
            }
            line += encoding->name;
            column += length;
        }
        listing += line + "\n";
    }
    return listing;
}
