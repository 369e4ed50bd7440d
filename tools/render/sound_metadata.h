// What a sound file carries beside its samples and text fields, copied
// from input to output where libsndfile can: the broadcast extension, cue
// points and the instrument chunk. What it cannot carry (pictures, tags of
// its own naming, chunks it does not know) is found by reading the input's
// container, so the renderer can say in one note what was left behind.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Typedefs name the records for linkage. libsndfile takes a coding history
// of some 10 kB at most.
typedef SF_BROADCAST_INFO_VAR(8192) BroadcastInfo;
typedef SF_CUES_VAR(256) CuePoints;

struct SoundMetadata {
    std::optional<BroadcastInfo> broadcast;
    std::optional<CuePoints> cues;
    std::optional<SF_INSTRUMENT> instrument;
    bool moreCuesThanHeld = false;  // beyond CuePoints' 256
};

// From an open input.
SoundMetadata readSoundMetadata(SNDFILE* handle);

// Onto an open output before its first sample; returns what the format
// refused ("the broadcast extension", "cue points", ...).
std::vector<std::string> writeSoundMetadata(SNDFILE* handle, const SoundMetadata& metadata);

// What the file's container holds that libsndfile neither reads nor
// writes: "a picture", "tag ALBUMARTIST", "chunk iXML". Empty for a file it
// cannot open or a container it does not know.
std::vector<std::string> metadataLibsndfileIgnores(const std::filesystem::path& file);
