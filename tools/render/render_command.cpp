#include "tools/render/render_command.h"

#include "tools/render/batch_render.h"
#include "tools/render/console.h"
#include "tools/render/file_render.h"
#include "tools/host/music_like_signal.h"
#include "tools/render/output_format.h"
#include "tools/host/plugin_instance.h"
#include "tools/render/plugin_setup.h"
#include "tools/host/program_catalog.h"
#include "tools/render/render_options.h"
#include "tools/render/render_report.h"
#include "tools/render/sound_file.h"
#include "tools/render/output_target.h"
#include "tools/host/text_matching.h"

#include <ebur128.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {
constexpr double kDemoSampleRate = 44100.0;
constexpr double kDemoSeconds = 8.0;

void generateDemo(const fs::path& file, const std::optional<std::string>& encoding) {
    const int format = outputFormatFor(file, {std::nullopt, encoding, 0});
    const StereoSignal signal = makeMusicLikeSignal(kDemoSampleRate, kDemoSeconds);
    std::vector<double> interleaved(signal.frames() * 2);
    for (std::size_t i = 0; i < signal.frames(); ++i) {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    OutputTarget output(file);
    SoundFileWriter writer(output.sink(), file, format, 2, static_cast<int>(kDemoSampleRate));
    writer.write(interleaved.data(), static_cast<std::int64_t>(signal.frames()));
    writer.close();
    output.commit();
}

std::string versionText() {
    // Starts as an empty string, so a failed query prints a blank line and not stray bytes.
    char library[64] = "";
    sf_command(nullptr, SFC_GET_LIB_VERSION, library, sizeof library);
    int major = 0;
    int minor = 0;
    int patch = 0;
    ebur128_get_version(&major, &minor, &patch);
    return "quorval-render " QUORVAL_VERSION "\n" + std::string(library) + "\nlibebur128-" + std::to_string(major) +
           "." + std::to_string(minor) + "." + std::to_string(patch) + "\n";
}

// Shows the plug-in in its present state: the caller applies the program and parameters first, and
// the display texts follow them.
void printList(PluginInstance& plugin) {
    std::printf("%s\n", plugin.productString().c_str());
    std::printf("\nPrograms:\n");
    for (const ProgramEntry& program : listPrograms(plugin)) {
        std::printf("  %3d  %s\n", program.index, program.name.c_str());
    }
    std::printf("\nParameters (name, current display text):\n");
    const std::vector<int> named = namedParameters(plugin);
    for (const int index : named) {
        const std::string label = trimmed(plugin.parameterLabel(index));
        std::printf("  %3d  %-14s %s%s%s\n", index, trimmed(plugin.parameterName(index)).c_str(),
                    trimmed(plugin.parameterDisplay(index)).c_str(), label.empty() ? "" : " ", label.c_str());
    }
    // With 16 parameters of which 12 have names, this reports 4.
    const int unnamed = plugin.numParams() - static_cast<int>(named.size());
    if (unnamed > 0) {
        std::printf("  (%d unnamed spare parameter%s not shown)\n", unnamed, unnamed == 1 ? "" : "s");
    }
}

int renderOne(const RenderOptions& options) {
    const std::string& inputPath = options.inputPaths.front();
    // Every check on the files comes before the plug-in is loaded and long
    // before any output is created.
    CheckedInput checked = checkInput(inputPath, options.outputPath, options);
    PluginInstance plugin(options.pluginPath);
    setUpPlugin(plugin, options);
    const FileReport report = renderFile(plugin, checked, inputPath, options.outputPath, options, !options.quiet);
    if (const std::optional<std::string> warning = fullScaleWarning(report)) {
        printMessage(*warning);
    }
    printReport(report, options.report, isStandardStream(options.outputPath));
    return 0;
}

int run(const RenderOptions& options) {
    showNotes(!options.quiet);
    if (options.version) {
        std::cout << versionText();
        return 0;
    }
    if (options.demoPath) {
        generateDemo(*options.demoPath, options.encoding);
        if (!options.list && options.inputPaths.empty()) {
            return 0;
        }
    }
    if (options.list) {
        PluginInstance plugin(options.pluginPath);
        setUpPlugin(plugin, options);
        printList(plugin);
        return 0;
    }
    return options.outputDir ? renderBatch(options) : renderOne(options);
}
}  // namespace

int runRenderCommand(const std::vector<std::string>& arguments, const std::string& defaultPlugin) {
    try {
        const RenderOptions options = parseRenderOptions(arguments, defaultPlugin);
        if (options.help) {
            std::cout << renderUsage();
            return 0;
        }
        return run(options);
    } catch (const UsageError& error) {
        // Has its own handler ahead of the general one, so a bad command line returns 2 and not 1.
        printMessage(error.what());
        return 2;
    } catch (const std::exception& error) {
        printMessage(error.what());
        return 1;
    }
}
