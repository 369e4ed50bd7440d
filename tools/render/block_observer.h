// Something that looks at every block of a render after the plug-in has
// processed it: the level trace of the plot, the loudness meters, the
// reading of the plug-in's gain-reduction meter.
#pragma once

#include <cstdint>

class BlockObserver {
public:
    virtual ~BlockObserver() = default;
    // Interleaved frames of the file's channel count, as read and as they
    // went into the output file (rounded, dithered and clipped).
    virtual void observe(const double* input, const double* output, std::int64_t frames) = 0;
};
