// The plug-in's version as LV2 hosts read it. LV2 has no major version, and
// takes an odd minor or micro version, or minor 0, for a development
// release; so every release of ours gets an even, non-zero minor version
// and an even micro version, and a later release compares higher (while
// the minor version stays below 100, which cmake/version.cmake checks).
#pragma once

namespace quorval::lv2 {

struct Lv2Version {
    int minor;
    int micro;
};

constexpr Lv2Version lv2VersionOf(int major, int minor, int patch) { return {2 * (100 * major + minor), 2 * patch}; }

}  // namespace quorval::lv2
