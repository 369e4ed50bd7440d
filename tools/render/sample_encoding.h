// The sample encodings libsndfile knows, under the short names the
// renderer's --encoding takes, and what each means for the samples written:
// floating point keeps any value, a linear integer encoding has a least
// significant bit to round and dither to, every other codec takes values
// within full scale only.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct SampleEncoding {
    const char* name;    // "pcm16", "float", "vorbis", ...
    int subtype;         // SF_FORMAT_PCM_16, ...
    int integerBits;     // bits of a linear integer encoding, else 0
    bool floatingPoint;  // float and double
};

std::span<const SampleEncoding> sampleEncodings();

// Null for a name or subtype not in the table.
const SampleEncoding* encodingNamed(std::string_view name);
const SampleEncoding* encodingOfSubtype(int subtype);

// Bytes per stored sample of an encoding stored sample by sample (linear
// integers, floats, the two laws), else 0.
int storedBytesPerSample(int subtype);

// Every name, blank-separated, for messages.
std::string encodingNames();
