#include "tools/render/sample_encoding.h"

#include <sndfile.h>

#include <array>

namespace {
// The array takes its length from the entries, so a new encoding needs only a new line. The order
// here is also the order of the names in messages. An entry with 0 bits and false is a codec whose
// input is clipped but not dithered.
constexpr std::array kEncodings{
    SampleEncoding{"pcm8", SF_FORMAT_PCM_S8, 8, false},
    SampleEncoding{"pcmu8", SF_FORMAT_PCM_U8, 8, false},
    SampleEncoding{"pcm16", SF_FORMAT_PCM_16, 16, false},
    SampleEncoding{"pcm24", SF_FORMAT_PCM_24, 24, false},
    SampleEncoding{"pcm32", SF_FORMAT_PCM_32, 32, false},
    SampleEncoding{"float", SF_FORMAT_FLOAT, 0, true},
    SampleEncoding{"double", SF_FORMAT_DOUBLE, 0, true},
    SampleEncoding{"ulaw", SF_FORMAT_ULAW, 0, false},
    SampleEncoding{"alaw", SF_FORMAT_ALAW, 0, false},
    SampleEncoding{"ima-adpcm", SF_FORMAT_IMA_ADPCM, 0, false},
    SampleEncoding{"ms-adpcm", SF_FORMAT_MS_ADPCM, 0, false},
    SampleEncoding{"gsm610", SF_FORMAT_GSM610, 0, false},
    SampleEncoding{"vox-adpcm", SF_FORMAT_VOX_ADPCM, 0, false},
    SampleEncoding{"nms-adpcm16", SF_FORMAT_NMS_ADPCM_16, 0, false},
    SampleEncoding{"nms-adpcm24", SF_FORMAT_NMS_ADPCM_24, 0, false},
    SampleEncoding{"nms-adpcm32", SF_FORMAT_NMS_ADPCM_32, 0, false},
    SampleEncoding{"g721", SF_FORMAT_G721_32, 0, false},
    SampleEncoding{"g723-24", SF_FORMAT_G723_24, 0, false},
    SampleEncoding{"g723-40", SF_FORMAT_G723_40, 0, false},
    SampleEncoding{"dwvw12", SF_FORMAT_DWVW_12, 12, false},
    SampleEncoding{"dwvw16", SF_FORMAT_DWVW_16, 16, false},
    SampleEncoding{"dwvw24", SF_FORMAT_DWVW_24, 24, false},
    SampleEncoding{"dpcm8", SF_FORMAT_DPCM_8, 8, false},
    SampleEncoding{"dpcm16", SF_FORMAT_DPCM_16, 16, false},
    SampleEncoding{"vorbis", SF_FORMAT_VORBIS, 0, false},
    SampleEncoding{"opus", SF_FORMAT_OPUS, 0, false},
    SampleEncoding{"alac16", SF_FORMAT_ALAC_16, 16, false},
    SampleEncoding{"alac20", SF_FORMAT_ALAC_20, 20, false},
    SampleEncoding{"alac24", SF_FORMAT_ALAC_24, 24, false},
    SampleEncoding{"alac32", SF_FORMAT_ALAC_32, 32, false},
    SampleEncoding{"mp1", SF_FORMAT_MPEG_LAYER_I, 0, false},
    SampleEncoding{"mp2", SF_FORMAT_MPEG_LAYER_II, 0, false},
    SampleEncoding{"mp3", SF_FORMAT_MPEG_LAYER_III, 0, false},
};
}  // namespace

std::span<const SampleEncoding> sampleEncodings() { return kEncodings; }

// The match is exact and case-sensitive: "PCM16" finds nothing.
const SampleEncoding* encodingNamed(std::string_view name) {
    for (const SampleEncoding& encoding : kEncodings) {
        if (name == encoding.name) {
            return &encoding;
        }
    }
    return nullptr;
}

// The mask drops the container and byte-order bits, so a complete format value works as well as a
// bare subtype: WAV with 16-bit PCM is 0x010002, which masks to 0x0002 and finds "pcm16".
const SampleEncoding* encodingOfSubtype(int subtype) {
    for (const SampleEncoding& encoding : kEncodings) {
        if (encoding.subtype == (subtype & SF_FORMAT_SUBMASK)) {
            return &encoding;
        }
    }
    return nullptr;
}

int storedBytesPerSample(int subtype) {
    switch (subtype & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;
    }
}

std::string encodingNames() {
    std::string names;
    for (const SampleEncoding& encoding : kEncodings) {
        // Puts the blank before each name but the first, so none trails at the end.
        if (!names.empty()) {
            names += ' ';
        }
        names += encoding.name;
    }
    return names;
}
