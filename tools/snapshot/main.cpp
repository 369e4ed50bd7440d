// quorval-snapshot: the plug-in's real editor, opened on a fresh instance in
// a window without a screen, written as a PNG. Run with --help for the
// options.

#include "editor/adeditor.h"
#include "plugin/autocomp.h"
#include "editor/cold_vu_meter2.h"

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "platform/vstgui/scale_factor.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

const char* const kUsageHead =
    "usage: quorval-snapshot [--help] OUT.png [name=value ...]\n"
    "\n"
    "Opens the editor of a new KRV Quorval instance without a display and\n"
    "writes what it shows, preset bar included, as a PNG.\n"
    "\n";
const char* const kUsageTail =
    "  meter=V        the needle, 0 at rest .. 1 full reduction\n"
    "  program=N      selects program N (0..32) first\n"
    "  about=1        shows the about screen on top\n"
    "  size=P         the editor's size in per cent: 100 (the default), 150 or 200\n";

// A stepped parameter with this many steps or fewer lists them in the usage.
constexpr std::size_t kListedSteps = 3;

// One line per parameter with a symbol, named by it, from the parameter table.
std::string usage() {
    std::string text = kUsageHead;
    for (const quorval::ParameterDescription& parameter : quorval::kParameters) {
        if (parameter.lv2Symbol == nullptr) {
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "  %-14s the %s parameter, 0..1",
                      (std::string(parameter.lv2Symbol) + "=V").c_str(), parameter.name);
        text += line;
        if (parameter.kind == quorval::ParameterKind::stepped && parameter.stepTexts.size() <= kListedSteps) {
            for (int step = 0; step < parameter.displaySteps; ++step) {
                std::snprintf(line, sizeof line, "%s %g %s", step == 0 ? ":" : ",",
                              quorval::normalisedValueOfStep(parameter, step),
                              parameter.stepTexts[static_cast<std::size_t>(step)]);
                text += line;
            }
        }
        text += "\n";
    }
    return text + kUsageTail;
}

struct Setting {
    const char* name;
    // With -1, main skips the setting in its parameter pass and picks it out by name in a step of
    // its own.
    long parameter;  // -1: no parameter
};

constexpr std::size_t kOtherSettings = 4;
constexpr std::size_t kParameterSettings = [] {
    std::size_t count = 0;
    for (const quorval::ParameterDescription& parameter : quorval::kParameters) {
        count += parameter.lv2Symbol != nullptr ? 1 : 0;
    }
    return count;
}();

// The parameters with a symbol, by it, then the editor's own settings.
constexpr std::array<Setting, kParameterSettings + kOtherSettings> kSettings = [] {
    std::array<Setting, kParameterSettings + kOtherSettings> settings{};
    std::size_t s = 0;
    for (const quorval::ParameterDescription& parameter : quorval::kParameters) {
        if (parameter.lv2Symbol != nullptr) {
            settings[s++] = {parameter.lv2Symbol, parameter.index};
        }
    }
    settings[s++] = {"meter", -1};
    settings[s++] = {"program", -1};
    settings[s++] = {"about", -1};
    settings[s++] = {"size", -1};
    return settings;
}();

// Answers only the version query, with 2400; every other opcode gets 0.
VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Request {
    std::string output;
    // Kept in command-line order with repeats, so for ratio=0.2 ratio=0.7 both are applied in turn
    // and 0.7 is set last.
    std::vector<std::pair<const Setting*, float>> values;
};

// nullopt with a message for anything that is not understood.
std::optional<Request> parse(int argc, char** argv, std::string& error) {
    Request request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            // Reached only by arguments without '='. Something like -x=1 goes on to the name
            // lookup instead and fails there with "cannot use".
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
        // end == text catches an empty value such as "ratio=", and *end catches trailing text such
        // as "0.5x". The negated comparison refuses NaN along with negative numbers, since NaN
        // fails every ordered comparison. No upper limit is applied here.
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
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    const auto request = parse(argc, argv, error);
    if (!request) {
        std::fprintf(stderr, "quorval-snapshot: %s\n%s", error.c_str(), usage().c_str());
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
        std::fprintf(stderr, "quorval-snapshot: the sizes are 100, 150 and 200\n%s", usage().c_str());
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
