// The automation of the session benchmarks: every block a new value, a
// small wobble around the parameter's own, different on every track, so that
// every block brings a change while the compressor keeps working where it
// would with the parameter still (a wide sweep would also change how hard
// it works).
#pragma once

#include <algorithm>
#include <cstddef>

// The wobble's depth as a share of the parameter's range, its period, and
// how far apart the tracks' phases lie, in frames.
inline constexpr double kWobbleDepth = 0.02;
inline constexpr std::size_t kWobbleFrames = 1024;
inline constexpr std::size_t kTrackPhaseFrames = 48;

// The value in the block starting at frame `at` on `track`, for a parameter
// at `around` in [low, high].
inline float wobbledValue(double around, double low, double high, std::size_t at, std::size_t track) {
    const std::size_t phase = (at + track * kTrackPhaseFrames) % kWobbleFrames;
    // From -1 up to 1 and back over the period.
    const double triangle =
        4.0 * static_cast<double>(std::min(phase, kWobbleFrames - phase)) / static_cast<double>(kWobbleFrames) - 1.0;
    return static_cast<float>(std::clamp(around + kWobbleDepth * (high - low) * triangle, low, high));
}
