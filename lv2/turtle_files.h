// The bundle's Turtle files: the manifest, the plug-in's description (its
// identity and ports) and the library programs as presets. Written at build
// time from the port table and the factory table, so that the two builds
// cannot disagree.
#pragma once

#include <string>

namespace quorval::lv2 {

struct BundleIdentity {
    std::string uri;       // the plug-in's URI
    std::string binary;    // the DSP module's file name inside the bundle
    std::string uiBinary;  // the UI module's
    int minorVersion = 0;  // as LV2 reads them (lv2/lv2_version.h)
    int microVersion = 0;
    std::string maker;  // the maker's display name
};

inline constexpr const char* kPluginTurtleFile = "KRVQuorval.ttl";
inline constexpr const char* kPresetsTurtleFile = "presets.ttl";

// The editor's URI as an LV2 UI.
std::string uiUri(const BundleIdentity& bundle);

// The URI of the project the plug-in belongs to, which names its maintainer.
std::string projectUri(const BundleIdentity& bundle);

// The URI of library program `index` (1 "Default" .. 32) as a preset.
std::string presetUri(const BundleIdentity& bundle, int index);

std::string manifestTurtle(const BundleIdentity& bundle);
std::string pluginTurtle(const BundleIdentity& bundle);
std::string presetsTurtle(const BundleIdentity& bundle);

}  // namespace quorval::lv2
