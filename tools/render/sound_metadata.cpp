#include "tools/render/sound_metadata.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

namespace {
// The most of a file read to find its metadata: tags and pictures sit at
// the start.
constexpr std::size_t kHeadBytes = 1 << 22;

std::string head(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string bytes(kHeadBytes, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    return bytes;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// Shown without bytes that would garble a terminal.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) ? c : '?';
    }
    return shown;
}

// A Vorbis comment block (FLAC, Ogg Vorbis, Opus): the tags libsndfile does
// not map to its text fields. Stops at the first length past the end.
void vorbisCommentTags(std::string_view block, std::vector<std::string>& ignored) {
    static const std::set<std::string, std::less<>> kMapped{"TITLE",   "COPYRIGHT",   "SOFTWARE", "ENCODER",
                                                            "ARTIST",  "COMMENT",     "DATE",     "ALBUM",
                                                            "LICENSE", "TRACKNUMBER", "GENRE"};
    if (block.size() < 8) {
        return;
    }
    std::size_t at = 4 + littleEndian32(block, 0);
    if (at + 4 > block.size()) {
        return;
    }
    const std::uint32_t count = littleEndian32(block, at);
    at += 4;
    for (std::uint32_t i = 0; i < count && at + 4 <= block.size(); ++i) {
        const std::uint32_t length = littleEndian32(block, at);
        at += 4;
        if (length > block.size() - at) {
            return;
        }
        const std::string_view entry = block.substr(at, length);
        at += length;
        const std::string key = upper(entry.substr(0, entry.find('=')));
        if (key == "METADATA_BLOCK_PICTURE") {
            ignored.emplace_back("a picture");
        } else if (kMapped.count(key) == 0) {
            ignored.push_back("tag " + printable(key));
        }
    }
}

void flacMetadata(std::string_view bytes, std::vector<std::string>& ignored) {
    for (std::size_t at = 4; at + 4 <= bytes.size();) {
        const auto type = static_cast<unsigned char>(bytes[at]) & 0x7f;
        const bool last = (static_cast<unsigned char>(bytes[at]) & 0x80) != 0;
        const std::uint32_t length = bigEndian(bytes, at + 1, 3);
        at += 4;
        const std::string_view block = bytes.substr(at, std::min<std::size_t>(length, bytes.size() - at));
        if (type == 2) {
            ignored.emplace_back("application data");
        } else if (type == 4) {
            vorbisCommentTags(block, ignored);
        } else if (type == 6) {
            ignored.emplace_back("a picture");
        }
        at += length;
        if (last) {
            return;
        }
    }
}

void oggMetadata(std::string_view bytes, std::vector<std::string>& ignored) {
    // The comment header follows its mark; a header that spans pages is read
    // as far as its first page.
    for (const std::string_view mark : {std::string_view("\x03vorbis"), std::string_view("OpusTags")}) {
        const std::size_t at = bytes.find(mark);
        if (at != std::string_view::npos) {
            vorbisCommentTags(bytes.substr(at + mark.size()), ignored);
            return;
        }
    }
}

void id3Metadata(std::string_view bytes, std::vector<std::string>& ignored) {
    static const std::set<std::string, std::less<>> kMapped{"TIT2", "TPE1", "TALB", "TCON", "TRCK", "TYER",
                                                            "TDRC", "COMM", "TCOP", "TSSE", "TENC"};
    if (bytes.size() < 10) {
        return;
    }
    const int version = static_cast<unsigned char>(bytes[3]);
    const std::uint32_t size = (bigEndian(bytes, 6, 1) << 21) | (bigEndian(bytes, 7, 1) << 14) |
                               (bigEndian(bytes, 8, 1) << 7) | bigEndian(bytes, 9, 1);
    const std::size_t end = std::min<std::size_t>(bytes.size(), 10 + size);
    for (std::size_t at = 10; at + 10 <= end;) {
        const std::string_view id = bytes.substr(at, 4);
        if (id[0] == '\0') {
            return;  // padding
        }
        std::uint32_t length = bigEndian(bytes, at + 4, 4);
        if (version >= 4) {
            length = (bigEndian(bytes, at + 4, 1) << 21) | (bigEndian(bytes, at + 5, 1) << 14) |
                     (bigEndian(bytes, at + 6, 1) << 7) | bigEndian(bytes, at + 7, 1);
        }
        if (id == "APIC") {
            ignored.emplace_back("a picture");
        } else if (kMapped.count(id) == 0) {
            ignored.push_back("tag " + printable(id));
        }
        at += 10 + length;
    }
}

// RIFF, RF64 and AIFF: chunks beside those libsndfile reads or writes.
void chunkMetadata(std::string_view bytes, bool bigEndianSizes, std::vector<std::string>& ignored) {
    static const std::set<std::string, std::less<>> kKnown{
        "fmt ", "data", "fact", "PEAK", "LIST", "bext", "cue ", "smpl", "inst", "JUNK", "junk", "ds64", "PAD ",
        "FLLR", "COMM", "SSND", "FVER", "MARK", "INST", "NAME", "AUTH", "(c) ", "ANNO", "APPL", "COMT", "chan"};
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t length = bigEndianSizes ? bigEndian(bytes, at + 4, 4) : littleEndian32(bytes, at + 4);
        if (kKnown.count(id) == 0) {
            ignored.push_back("chunk " + printable(id));
        }
        // The data chunk of a long file may end past what was read.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
}
}  // namespace

SoundMetadata readSoundMetadata(SNDFILE* handle) {
    SoundMetadata metadata;
    // Read in place: the records are large for a thread's stack.
    metadata.broadcast.emplace();
    if (sf_command(handle, SFC_GET_BROADCAST_INFO, &*metadata.broadcast, sizeof(BroadcastInfo)) != SF_TRUE) {
        metadata.broadcast.reset();
    }
    std::uint32_t count = 0;
    if (sf_command(handle, SFC_GET_CUE_COUNT, &count, sizeof count) == SF_TRUE && count > 0) {
        metadata.moreCuesThanHeld = count > std::size(CuePoints{}.cue_points);
        metadata.cues.emplace();
        if (metadata.moreCuesThanHeld ||
            sf_command(handle, SFC_GET_CUE, &*metadata.cues, sizeof(CuePoints)) != SF_TRUE) {
            metadata.cues.reset();
        }
    }
    SF_INSTRUMENT instrument{};
    if (sf_command(handle, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE) {
        metadata.instrument = instrument;
    }
    return metadata;
}

std::vector<std::string> writeSoundMetadata(SNDFILE* handle, const SoundMetadata& metadata) {
    std::vector<std::string> refused;
    // libsndfile takes non-const records it does not change.
    SoundMetadata& record = const_cast<SoundMetadata&>(metadata);
    if (record.broadcast) {
        // The record as long as its coding history: libsndfile refuses one it finds too large.
        const std::size_t history = std::clamp<std::size_t>(record.broadcast->coding_history_size, 256,
                                                            sizeof record.broadcast->coding_history);
        if (sf_command(handle, SFC_SET_BROADCAST_INFO, &*record.broadcast,
                       static_cast<int>(offsetof(BroadcastInfo, coding_history) + history)) != SF_TRUE) {
            refused.emplace_back("the broadcast extension");
        }
    }
    if (record.moreCuesThanHeld) {
        refused.emplace_back("cue points (more than " + std::to_string(std::size(CuePoints{}.cue_points)) + ")");
    } else if (record.cues && sf_command(handle, SFC_SET_CUE, &*record.cues, sizeof(CuePoints)) != SF_TRUE) {
        refused.emplace_back("cue points");
    }
    if (metadata.instrument) {
        SF_INSTRUMENT instrument = *metadata.instrument;
        if (sf_command(handle, SFC_SET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE) {
            refused.emplace_back("the instrument chunk");
        }
    }
    return refused;
}

std::vector<std::string> metadataLibsndfileIgnores(const std::filesystem::path& file) {
    const std::string bytes = head(file);
    const std::string_view view(bytes);
    std::vector<std::string> ignored;
    if (view.substr(0, 4) == "fLaC") {
        flacMetadata(view, ignored);
    } else if (view.substr(0, 4) == "OggS") {
        oggMetadata(view, ignored);
    } else if (view.substr(0, 3) == "ID3") {
        id3Metadata(view, ignored);
    } else if ((view.substr(0, 4) == "RIFF" || view.substr(0, 4) == "RF64") && view.substr(8, 4) == "WAVE") {
        chunkMetadata(view, false, ignored);
    } else if (view.substr(0, 4) == "FORM" && (view.substr(8, 4) == "AIFF" || view.substr(8, 4) == "AIFC")) {
        chunkMetadata(view, true, ignored);
    }
    // Each kind once, in the order found.
    std::vector<std::string> unique;
    for (const std::string& item : ignored) {
        if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
            unique.push_back(item);
        }
    }
    return unique;
}
