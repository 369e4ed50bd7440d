// quorval-lv2-turtle: writes the bundle's Turtle files into a folder, with
// the version and the maker's name from the project's version header.
// Usage: quorval-lv2-turtle DIR URI BINARY UI_BINARY
#include "lv2/lv2_version.h"
#include "lv2/turtle_files.h"
#include "quorval_version.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a full disk is noticed here too. A failed
    // open leaves the stream in the failed state, and the same test catches it.
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorval-lv2-turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: quorval-lv2-turtle DIR URI BINARY UI_BINARY\n");
        return 2;
    }
    const std::string folder = argv[1];
    constexpr quorval::lv2::Lv2Version kVersion =
        quorval::lv2::lv2VersionOf(QUORVAL_VERSION_MAJOR, QUORVAL_VERSION_MINOR, QUORVAL_VERSION_PATCH);
    const quorval::lv2::BundleIdentity bundle{argv[2],        argv[3],        argv[4],
                                              kVersion.minor, kVersion.micro, QUORVAL_MAKER_NAME};
    const bool written =
        writeFile(folder + "/manifest.ttl", quorval::lv2::manifestTurtle(bundle)) &&
        writeFile(folder + "/" + quorval::lv2::kPluginTurtleFile, quorval::lv2::pluginTurtle(bundle)) &&
        writeFile(folder + "/" + quorval::lv2::kPresetsTurtleFile, quorval::lv2::presetsTurtle(bundle));
    return written ? 0 : 1;
}
