#include "render_command.h"

#include "host_error.h"
#include "level_plot.h"
#include "level_trace.h"
#include "music_like_signal.h"
#include "output_format.h"
#include "parameter_text_lookup.h"
#include "plugin_instance.h"
#include "program_catalog.h"
#include "render_loop.h"
#include "render_options.h"
#include "sound_file.h"
#include "temporary_output_file.h"
#include "text_matching.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {
constexpr double kDemoSampleRate = 44100.0;
constexpr double kDemoSeconds = 8.0;

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code status;
    if (fs::exists(a, status) && fs::exists(b, status)) {
        return fs::equivalent(a, b, status);
    }
    return fs::weakly_canonical(a, status) == fs::weakly_canonical(b, status);
}

void generateDemo(const fs::path& file, const std::optional<std::string>& encoding) {
    const int format = outputFormatFor(file, encoding);
    const StereoSignal signal = makeMusicLikeSignal(kDemoSampleRate, kDemoSeconds);
    std::vector<double> interleaved(signal.frames() * 2);
    for (std::size_t i = 0; i < signal.frames(); ++i) {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    TemporaryOutputFile output(file);
    SoundFileWriter writer(output.descriptor(), file, format, 2, static_cast<int>(kDemoSampleRate));
    writer.write(interleaved.data(), static_cast<std::int64_t>(signal.frames()));
    writer.close();
    output.commit();
}

std::vector<int> namedParameters(PluginInstance& plugin) {
    std::vector<int> named;
    for (int index = 0; index < plugin.numParams(); ++index) {
        if (!trimmed(plugin.parameterName(index)).empty()) {
            named.push_back(index);
        }
    }
    return named;
}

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
                    trimmed(plugin.parameterDisplay(index)).c_str(), label.empty() ? "" : " ",
                    label.c_str());
    }
    const int unnamed = plugin.numParams() - static_cast<int>(named.size());
    if (unnamed > 0) {
        std::printf("  (%d unnamed spare parameter%s not shown)\n", unnamed, unnamed == 1 ? "" : "s");
    }
}

PlotCaption captionFor(PluginInstance& plugin, const RenderOptions& options, int sampleRate) {
    PlotCaption caption;
    caption.title = fs::path(options.inputPath).filename().string() + "  →  " +
                    fs::path(options.outputPath).filename().string() + "   (" +
                    trimmed(plugin.effectName()) + ", program \"" + trimmed(plugin.programName()) +
                    "\")";
    for (const int index : namedParameters(plugin)) {
        caption.subtitle += trimmed(plugin.parameterName(index)) + " " +
                            trimmed(plugin.parameterDisplay(index)) + "   ";
    }
    caption.subtitle += "·   " + std::to_string(options.precision) + "-bit, " +
                        std::to_string(options.blockSize) + "-frame blocks, " +
                        std::to_string(sampleRate) + " Hz";
    return caption;
}

int run(const RenderOptions& options) {
    if (options.demoPath) {
        generateDemo(*options.demoPath, options.encoding);
        if (!options.list && options.inputPath.empty()) {
            return 0;
        }
    }

    // Every check on the files comes before the plug-in is loaded and long
    // before any output is created.
    std::optional<SoundFileReader> input;
    int outputFormat = 0;
    if (!options.list) {
        input.emplace(options.inputPath);
        const int channels = input->info().channels;
        if (channels < 1 || channels > 2) {
            throw HostError(quotedPath(options.inputPath) + " has " + std::to_string(channels) +
                            " channels; only mono and stereo files can be rendered");
        }
        if (input->info().frames <= 0) {
            throw HostError(quotedPath(options.inputPath) + " holds no audio frames");
        }
        if (sameFile(options.inputPath, options.outputPath)) {
            throw HostError("the output " + quotedPath(options.outputPath) +
                            " is the input file; give another output file");
        }
        if (options.plotPath && (sameFile(*options.plotPath, options.inputPath) ||
                                 sameFile(*options.plotPath, options.outputPath))) {
            throw HostError("the plot " + quotedPath(*options.plotPath) + " would overwrite an audio file");
        }
        outputFormat = outputFormatFor(options.outputPath, options.encoding);
    }

    PluginInstance plugin(options.pluginPath);
    plugin.setRecordingHostCalls(false);
    if (options.program) {
        selectProgram(plugin, findProgram(plugin, *options.program));
    }
    for (const auto& [name, valueText] : options.parameters) {
        const int index = findParameterByName(plugin, name);
        plugin.setParameter(index, parameterValueFromText(plugin, index, valueText));
    }
    if (options.list) {
        printList(plugin);
        return 0;
    }

    const SoundFileInfo info = input->info();
    std::optional<LevelTrace> trace;
    if (options.plotPath) {
        trace.emplace(info.sampleRate, info.channels, info.frames);
    }
    {
        TemporaryOutputFile output(options.outputPath);
        SoundFileWriter writer(output.descriptor(), options.outputPath, outputFormat, info.channels,
                               info.sampleRate);
        const RenderSettings settings{options.blockSize, options.precision == 64, true};
        renderThrough(plugin, *input, writer, settings, trace ? &*trace : nullptr);
        writer.close();
        output.commit();
    }
    if (trace) {
        writeLevelPlot(trace->points(), trace->durationSeconds(),
                       captionFor(plugin, options, info.sampleRate), *options.plotPath);
    }
    return 0;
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
        std::fprintf(stderr, "quorval-render: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorval-render: %s\n", error.what());
        return 1;
    }
}
