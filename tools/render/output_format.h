// The libsndfile format an output file gets: the major format from the
// file's extension, the sample encoding from --encoding or the format's
// default (float for WAV and AIFF, 24-bit for FLAC).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Throws HostError for an extension we do not write or an encoding the
// format cannot hold.
int outputFormatFor(const std::filesystem::path& file, const std::optional<std::string>& encoding);
