// A small VST 2.4 host for the Windows DLL under Wine and for the Linux
// module: it loads the plug-in by path, like a host, and runs one scenario
// per start so that a second start is a second process (a second instance
// of the host, sharing only the settings store).
//
//   vst_host identity PLUGIN
//   vst_host render PLUGIN OUT64 OUT32
//   vst_host compare A B TOLERANCE
//   vst_host fresh|minus1000|store|recall|machine PLUGIN    (Windows)
//   vst_host editor PLUGIN                                  (Windows, needs a display)
#include "tests/windows/editor_scenario.h"
#include "tests/windows/host_checks.h"
#include "tests/windows/plugin_library.h"
#include "tests/windows/registry_scenarios.h"
#include "tests/windows/test_signals.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <iterator>
#include <string>

using namespace host;

namespace {

// Automation and the parameter records as a Windows host reads them: the
// fields at the offsets the host expects, whatever the host left there.
void parameterProperties(AEffect* effect) {
    // Only the five parameters in use: the spare ones do nothing.
    for (VstInt32 index = -1; index <= 12; ++index) {
        const bool inUse = index == 0 || index == 2 || index == 4 || index == 5 || index == 6;
        checkEqual(dispatch(effect, effCanBeAutomated, index), VstIntPtr{inUse ? 1 : 0},
                   "parameter " + std::to_string(index) + " can be automated");
    }
    constexpr VstInt32 kStepped = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
    struct Expected {
        VstInt32 index;
        const char* label;  // null: no record
        const char* shortLabel;
        VstInt32 flags, maxInteger;
    };
    const Expected records[] = {
        {0, "Process", "Process", kStepped, 2}, {2, "Ratio", "Ratio", kStepped, 6}, {4, "Time", "Time", 0, 0},
        {5, "Compression", "Comp", 0, 0},       {6, "Output", "Output", 0, 0},      {1, nullptr, nullptr, 0, 0},
        {11, nullptr, nullptr, 0, 0},           {12, nullptr, nullptr, 0, 0}};
    for (const Expected& e : records) {
        const std::string what = "properties of parameter " + std::to_string(e.index);
        VstParameterProperties host;
        std::memset(&host, 0x5A, sizeof host);
        VstParameterProperties got = host;
        const VstIntPtr answer = dispatch(effect, effGetParameterProperties, e.index, 0, &got);
        if (e.label == nullptr) {
            checkEqual(answer, VstIntPtr{0}, what + ": none");
            check(std::memcmp(&got, &host, sizeof got) == 0, what + ": record untouched");
            continue;
        }
        checkEqual(answer, VstIntPtr{1}, what + ": filled");
        checkEqual(std::string(got.label), std::string(e.label), what + ": label");
        checkEqual(std::string(got.shortLabel), std::string(e.shortLabel), what + ": short label");
        checkEqual(got.flags, e.flags, what + ": flags");
        checkEqual(got.minInteger, 0, what + ": minimum");
        checkEqual(got.maxInteger, e.maxInteger, what + ": maximum");
        checkEqual(got.stepInteger, e.flags != 0 ? 1 : 0, what + ": step");
        checkEqual(got.stepFloat, 0.0f, what + ": no float step");
        checkEqual(got.displayIndex, VstInt16{0}, what + ": no display index");
        checkEqual(got.categoryLabel[0], '\0', what + ": no category");
        check(std::all_of(std::begin(got.future), std::end(got.future), [](char c) { return c == 0; }),
              what + ": the rest zero");
    }
}

void identity(const PluginLibrary& library) {
    // Older hosts look for "main": it must create the same effect.
    const VstPluginMainProc main = library.entry("main");
    // check returns its condition, so a missing export is counted as a failure and main is not
    // called through a null pointer.
    AEffect* viaMain = check(main != nullptr, "main is exported") ? main(&hostCallback) : nullptr;
    check(viaMain != nullptr && viaMain->uniqueID == fourCharId('K', 'R', 'Q', 'V'), "main creates the effect");
    closeEffect(viaMain);
    AEffect* effect = library.create();
    if (!check(effect != nullptr, "the entry creates an effect")) {
        return;
    }
    // The fields below are read straight from the record, as a host does before it dispatches
    // anything, so they must be valid as soon as the entry returns.
    checkEqual(effect->magic, kEffectMagic, "magic");
    checkEqual(effect->uniqueID, fourCharId('K', 'R', 'Q', 'V'), "unique identifier KRQV");
    checkEqual(effect->numPrograms, 1, "one program");
    checkEqual(effect->numParams, 12, "twelve parameters");
    checkEqual(effect->numInputs, 2, "two inputs");
    checkEqual(effect->numOutputs, 2, "two outputs");
    check((effect->flags & effFlagsCanReplacing) && (effect->flags & effFlagsCanDoubleReplacing),
          "both processing entries declared");
    check((effect->flags & effFlagsProgramChunks) == 0, "no chunks");
    checkEqual(dispatchText(effect, effGetEffectName), std::string("KRV Quorval"), "effect name");
    checkEqual(dispatchText(effect, effGetProductString), std::string("KRV Quorval - opto compressor"),
               "product string");
    check(!dispatchText(effect, effGetVendorString).empty(), "vendor string");
    checkEqual(dispatch(effect, effGetVendorVersion), VstIntPtr{1120}, "vendor version");
    checkEqual(dispatch(effect, effGetPlugCategory), VstIntPtr{4}, "category mastering");
    checkEqual(dispatch(effect, effGetVstVersion), VstIntPtr{2400}, "VST version");
    checkEqual(dispatchText(effect, effGetProgramName), std::string("Current"), "program name");

    // An answer of 1 means yes and 0 means not known. The texts are compared as they stand,
    // including the space after offline, and the cast is needed because the dispatcher takes a
    // plain void pointer.
    const std::pair<const char*, VstIntPtr> canDo[] = {
        {"2in2out", 1}, {"1in2out", 1}, {"2in1out", 0}, {"offline ", 0}, {"receiveVstMidiEvent", 0}};
    for (const auto& [text, answer] : canDo) {
        checkEqual(dispatch(effect, effCanDo, 0, 0, const_cast<char*>(text)), answer, std::string("canDo ") + text);
    }

    // A spare parameter shows a single space, not an empty string, as its name.
    const std::pair<VstInt32, const char*> names[] = {{0, "Process"},     {1, " "},      {2, "Ratio"}, {4, "Time"},
                                                      {5, "Compression"}, {6, "Output"}, {11, " "}};
    for (const auto& [index, name] : names) {
        checkEqual(dispatchText(effect, effGetParamName, index), std::string(name),
                   "name of parameter " + std::to_string(index));
    }
    struct Display {
        VstInt32 index;
        float value;
        const char* text;
    };
    // Process changes text exactly at a quarter: 0.2499 is still Off and 0.25 is Clear. This fits
    // rounding value * 2 to the nearest step, with 0.5 going up. Compression at 1.7 must show the
    // same 10.00 as full scale. The last row sets spare parameter 3, which the check after the
    // loop reads back, so that row has to stay.
    const Display displays[] = {{0, 0.2499f, "Off"}, {0, 0.25f, "Clear"}, {0, 0.75f, "Valve"}, {2, 0.5f, "3:1"},
                                {2, 1.0f, "10:1"},   {2, 0.0f, "1.2:1"},  {4, 1.0f, "10.00"},  {5, 0.5f, "5.00"},
                                {5, 1.7f, "10.00"},  {6, 0.01f, "0.50"},  {6, 1.0f, "30.00"},  {3, 0.3f, " "}};
    for (const Display& d : displays) {
        effect->setParameter(effect, d.index, d.value);
        checkEqual(dispatchText(effect, effGetParamDisplay, d.index), std::string(d.text),
                   "display of parameter " + std::to_string(d.index) + " at " + std::to_string(d.value));
    }
    checkEqual(effect->getParameter(effect, 3), 0.3f, "a spare parameter keeps its value");
    parameterProperties(effect);
    closeEffect(effect);
}

// The file version the DLL shows in its properties.
void versionResource([[maybe_unused]] const std::string& path) {
#if defined(_WIN32)
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (!check(size > 0, "the DLL has a version resource")) {
        return;
    }
    std::vector<char> info(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!check(GetFileVersionInfoA(path.c_str(), 0, size, info.data()) &&
                   VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr,
               "the version resource reads")) {
        return;
    }
    checkEqual(fixed->dwFileVersionMS, DWORD{0x00010001}, "file version 1.1");
    checkEqual(fixed->dwFileVersionLS, DWORD{0x00020000}, "file version .2.0");
    // The version text, the maker's one display name and the copyright line.
    const std::pair<const char*, const char*> texts[] = {
        {"FileVersion", "1.1.2"},
        {"CompanyName", "Velmoraworks"},
        {"LegalCopyright", "Copyright (c) 2027 KRV Quorval developers"},
    };
    for (const auto& [name, expected] : texts) {
        char* text = nullptr;
        const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
        if (check(
                VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) && text != nullptr,
                std::string("the version resource's ") + name + " reads")) {
            checkEqual(std::string(text), std::string(expected), name);
        }
    }
#endif
}

// Adapts PluginLibrary::create to the plain function pointer renderAll takes; the context must be
// the address of a PluginLibrary, as render passes it.
AEffect* createFrom(void* library) { return static_cast<PluginLibrary*>(library)->create(); }

void render(PluginLibrary& library, const std::string& out64, const std::string& out32) {
    std::vector<double> doubles;
    std::vector<double> floats;
    renderAll(&createFrom, &library, true, doubles);
    renderAll(&createFrom, &library, false, floats);
    // Two channels of 44100 frames for each case: six cases make 529200 values. An effect that
    // could not be created ends renderAll early and shows up here as a shorter vector.
    const std::size_t expected = renderCases().size() * 2 * 44100;
    check(doubles.size() == expected && floats.size() == expected, "every case rendered");
    check(writeDoubles(out64, doubles) && writeDoubles(out32, floats), "outputs written");
}

void compare(const std::string& a, const std::string& b, double tolerance) {
    std::vector<double> first;
    std::vector<double> second;
    // The sizes are compared only after both files were read. Two empty files are refused, since
    // they would agree without testing anything.
    if (!check(readDoubles(a, first) && readDoubles(b, second), "both renderings readable") ||
        !check(first.size() == second.size() && !first.empty(), "renderings of the same length")) {
        return;
    }
    double worst = 0.0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double difference = std::fabs(first[i] - second[i]);
        if (!(difference <= worst)) {  // NaN counts as the worst
            worst = difference;
            where = i;
        }
    }
    // For files written by render, the index leads back to the case: divide by 88200, and a
    // remainder below 44100 lies in the left channel. Sample 100000 is frame 11800 of the left
    // channel in the second case.
    std::printf("%zu samples, largest difference %.3g at sample %zu\n", first.size(), worst, where);
    check(worst <= tolerance, "renderings agree within " + std::to_string(tolerance));
}

}  // namespace

// The exit status is 0 when every check held, 1 when one failed or the plug-in did not load, and 2
// when the command line was not understood.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s identity|render|compare|fresh|minus1000|store|recall|machine|editor ...\n",
                     argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    // Handled before the library is loaded, because argv[2] is a rendering here and not a plug-in.
    // This also lets either system compare files made on the other.
    if (command == "compare") {
        if (argc != 5) {
            return 2;
        }
        // atof gives 0 for text that is not a number, which then asks for identical renderings.
        compare(argv[2], argv[3], std::atof(argv[4]));
        return failures() == 0 ? 0 : 1;
    }

    // Lives until main returns, so the module stays loaded while the scenarios create and close
    // their effects.
    PluginLibrary library(argv[2]);
    if (!check(library.loaded(), std::string("plug-in loads: ") + argv[2])) {
        return 1;
    }
    if (command == "identity") {
        identity(library);
        // Takes the path again because the version is read from the file, not from the loaded
        // module.
        versionResource(argv[2]);
    } else if (command == "render" && argc == 5) {
        render(library, argv[3], argv[4]);
    } else if (!runRegistryScenario(command, library) && !runEditorScenario(command, library)) {
        // Reached when both runners declined. A render with the wrong number of arguments also
        // falls through to them and ends here.
        std::fprintf(stderr, "unknown command %s\n", command.c_str());
        return 2;
    }
    std::printf("%s: %d failed check(s)\n", command.c_str(), failures());
    return failures() == 0 ? 0 : 1;
}
