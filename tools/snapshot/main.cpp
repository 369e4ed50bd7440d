// quorval-snapshot: the plug-in's real editor, opened on a fresh instance in
// a window without a screen, written as a PNG. Run with --help for the
// options.

#include "editor/adeditor.h"
#include "plugin/autocomp.h"
#include "editor/cold_vu_meter2.h"

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "platform/vstgui/scale_factor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

const char* const kUsage =
    "usage: quorval-snapshot [--help] OUT.png [name=value ...]\n"
    "\n"
    "Opens the editor of a new KRV Quorval instance without a display and\n"
    "writes what it shows, preset bar included, as a PNG.\n"
    "\n"
    "  process=V      the Process parameter: 0 Off, 0.5 Clear, 1 Valve\n"
    "  ratio=V        the Ratio parameter, 0..1\n"
    "  time=V         the Time parameter, 0..1\n"
    "  compression=V  the Compression parameter, 0..1\n"
    "  output=V       the Output parameter, 0..1\n"
    "  meter=V        the needle, 0 at rest .. 1 full reduction\n"
    "  program=N      selects program N (0..32) first\n"
    "  about=1        shows the about screen on top\n"
    "  size=P         the editor's size in per cent: 100 (the default), 150 or 200\n";

struct Setting {
    const char* name;
    long parameter;  // -1: no parameter
};

constexpr Setting kSettings[] = {
    {"process", quorval::kProcess},
    {"ratio", quorval::kRatio},
    {"time", quorval::kTime},
    {"compression", quorval::kCompression},
    {"output", quorval::kOutput},
    {"meter", -1},
    {"program", -1},
    {"about", -1},
    {"size", -1},
};

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Request {
    std::string output;
    std::vector<std::pair<const Setting*, float>> values;
};

// nullopt with a message for anything that is not understood.
std::optional<Request> parse(int argc, char** argv, std::string& error) {
    Request request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            if (!arg.empty() && arg[0] == '-') {
                error = "unknown option " + arg;
                return std::nullopt;
            }
            if (!request.output.empty()) {
                error = "more than one output file";
                return std::nullopt;
            }
            request.output = arg;
            continue;
        }
        const std::string name = arg.substr(0, eq);
        const Setting* setting = nullptr;
        for (const Setting& s : kSettings)
            if (name == s.name)
                setting = &s;
        char* end = nullptr;
        const char* text = arg.c_str() + eq + 1;
        const float value = std::strtof(text, &end);
        if (setting == nullptr || end == text || *end != '\0' || !(value >= 0.0f)) {
            error = "cannot use " + arg;
            return std::nullopt;
        }
        request.values.emplace_back(setting, value);
    }
    if (request.output.empty()) {
        error = "no output file";
        return std::nullopt;
    }
    return request;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    std::string error;
    const auto request = parse(argc, argv, error);
    if (!request) {
        std::fprintf(stderr, "quorval-snapshot: %s\n%s", error.c_str(), kUsage);
        return 2;
    }

    AutoComp effect(quietHost);
    auto* editor = static_cast<ADEditor*>(effect.getEditor());
    for (const auto& [setting, value] : request->values)
        if (std::strcmp(setting->name, "program") == 0)
            effect.selectProgram(static_cast<int>(value));
    for (const auto& [setting, value] : request->values)
        if (setting->parameter >= 0)
            effect.setParameter(static_cast<VstInt32>(setting->parameter), value);

    int size = 100;
    for (const auto& [setting, value] : request->values)
        if (std::strcmp(setting->name, "size") == 0)
            size = static_cast<int>(value);
    if (!isEditorSize(size)) {
        std::fprintf(stderr, "quorval-snapshot: the sizes are 100, 150 and 200\n%s", kUsage);
        return 2;
    }
    HeadlessHost host;
    if (editor != nullptr)
        editor->setSizeChoice(size, false);  // for this picture only, not the user's choice
    if (editor == nullptr || !editor->open(host.window())) {
        std::fprintf(stderr, "quorval-snapshot: the editor cannot open (are its bitmaps built in?)\n");
        return 1;
    }
    editor->idle();
    for (const auto& [setting, value] : request->values) {
        if (std::strcmp(setting->name, "meter") == 0 && editor->getGainMeter() != nullptr)
            editor->getGainMeter()->setValue(value > 1.0f ? 1.0f : value);
        if (std::strcmp(setting->name, "about") == 0 && value != 0.0f)
            host.click(editor->getScale().toWindow(CPoint(200, 34)));  // on the title
    }
    const bool written = host.writePng(request->output);
    editor->close();
    if (!written) {
        std::fprintf(stderr, "quorval-snapshot: cannot write %s\n", request->output.c_str());
        return 1;
    }
    return 0;
}
