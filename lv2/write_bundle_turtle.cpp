// quorval-lv2-turtle: writes the bundle's Turtle files into a folder.
// Usage: quorval-lv2-turtle DIR URI BINARY UI_BINARY MINOR MICRO
#include "lv2/turtle_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorval-lv2-turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: quorval-lv2-turtle DIR URI BINARY UI_BINARY MINOR MICRO\n");
        return 2;
    }
    const std::string folder = argv[1];
    const quorval::lv2::BundleIdentity bundle{argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6])};
    const bool written =
        writeFile(folder + "/manifest.ttl", quorval::lv2::manifestTurtle(bundle)) &&
        writeFile(folder + "/" + quorval::lv2::kPluginTurtleFile, quorval::lv2::pluginTurtle(bundle)) &&
        writeFile(folder + "/" + quorval::lv2::kPresetsTurtleFile, quorval::lv2::presetsTurtle(bundle));
    return written ? 0 : 1;
}
