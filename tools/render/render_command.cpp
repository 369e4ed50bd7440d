#include "render_command.h"

#include "console.h"
#include "gain_reduction_tally.h"
#include "host_error.h"
#include "level_plot.h"
#include "level_trace.h"
#include "loudness_meter.h"
#include "music_like_signal.h"
#include "output_format.h"
#include "parameter_text_lookup.h"
#include "plugin_instance.h"
#include "plugin_module.h"
#include "program_catalog.h"
#include "render_loop.h"
#include "render_options.h"
#include "render_report.h"
#include "sound_file.h"
#include "temporary_output_file.h"
#include "text_matching.h"

#include <ebur128.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr double kDemoSampleRate = 44100.0;
constexpr double kDemoSeconds = 8.0;
constexpr VstInt32 kQuorvalId = fourCharId('K', 'R', 'Q', 'V');
// Outside these rates our engine's filter sections keep their 44.1 kHz design.
constexpr int kLowestWorkingRate = 20000;
constexpr int kHighestWorkingRate = 200000;

bool isStandardStream(const std::string& file) { return file == kStandardStreamName; }

bool sameFile(const fs::path& a, const fs::path& b) {
    if (a == kStandardStreamName || b == kStandardStreamName) {
        return false;
    }
    std::error_code status;
    if (fs::exists(a, status) && fs::exists(b, status)) {
        return fs::equivalent(a, b, status);
    }
    return fs::weakly_canonical(a, status) == fs::weakly_canonical(b, status);
}

void generateDemo(const fs::path& file, const std::optional<std::string>& encoding) {
    const int format = outputFormatFor(file, {std::nullopt, encoding, 0});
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

std::string versionText() {
    char library[64] = "";
    sf_command(nullptr, SFC_GET_LIB_VERSION, library, sizeof library);
    int major = 0;
    int minor = 0;
    int patch = 0;
    ebur128_get_version(&major, &minor, &patch);
    return "quorval-render " QUORVAL_VERSION "\n" + std::string(library) + "\nlibebur128-" + std::to_string(major) +
           "." + std::to_string(minor) + "." + std::to_string(patch) + "\n";
}

// "KRV Quorval 1.1.2": the effect's name and its vendor version (1120 is 1.1.2).
std::string pluginIdentity(PluginInstance& plugin) {
    const auto version = static_cast<long>(plugin.dispatch(effGetVendorVersion));
    std::string identity = trimmed(plugin.effectName());
    if (version > 0) {
        char number[40];
        std::snprintf(number, sizeof number, " %ld.%ld.%ld", version / 1000, version / 100 % 10, version / 10 % 10);
        identity += number;
    }
    return identity;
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
                    trimmed(plugin.parameterDisplay(index)).c_str(), label.empty() ? "" : " ", label.c_str());
    }
    const int unnamed = plugin.numParams() - static_cast<int>(named.size());
    if (unnamed > 0) {
        std::printf("  (%d unnamed spare parameter%s not shown)\n", unnamed, unnamed == 1 ? "" : "s");
    }
}

// The program and parameter values, found once on the first instance and
// given to every other instance as they are.
struct PluginSetup {
    std::optional<int> program;
    std::vector<std::pair<int, float>> values;

    void applyTo(PluginInstance& plugin) const {
        plugin.setRecordingHostCalls(false);
        if (program) {
            selectProgram(plugin, *program);
        }
        for (const auto& [index, value] : values) {
            plugin.setParameter(index, value);
        }
    }
};

PluginSetup setUp(PluginInstance& plugin, const RenderOptions& options) {
    PluginSetup setup;
    plugin.setRecordingHostCalls(false);
    if (options.program) {
        setup.program = findProgram(plugin, *options.program);
        selectProgram(plugin, *setup.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        const int index = findParameterByName(plugin, setting.name);
        float value = 0.0f;
        if (setting.normalised) {
            value = parameterValueFromNormalised(plugin, index, setting.text);
        } else {
            const DisplayChoice choice = parameterValueFromDisplay(plugin, index, setting.text);
            if (choice.snapped) {
                printMessage("note: " + setting.name + "=" + trimmed(setting.text) +
                             " lies between display steps; using the nearest, " + choice.shown);
            }
            value = choice.value;
        }
        plugin.setParameter(index, value);
        setup.values.emplace_back(index, value);
    }
    return setup;
}

PlotCaption captionFor(PluginInstance& plugin, const RenderOptions& options, const std::string& input,
                       const std::string& output, int sampleRate) {
    PlotCaption caption;
    caption.title = fs::path(input).filename().string() + "  →  " + fs::path(output).filename().string() + "   (" +
                    trimmed(plugin.effectName()) + ", program \"" + trimmed(plugin.programName()) + "\")";
    for (const int index : namedParameters(plugin)) {
        caption.subtitle += trimmed(plugin.parameterName(index)) + " " + trimmed(plugin.parameterDisplay(index)) + "   ";
    }
    caption.subtitle += "·   " + std::to_string(options.precision) + "-bit, " + std::to_string(options.blockSize) +
                        "-frame blocks, " + std::to_string(sampleRate) + " Hz";
    return caption;
}

// One input opened and checked, with the format its output gets; all of
// this before any output file exists.
struct CheckedInput {
    std::unique_ptr<SoundFileReader> reader;
    int outputFormat = 0;
};

CheckedInput checkInput(const std::string& inputPath, const std::string& outputPath, const RenderOptions& options) {
    CheckedInput checked{std::make_unique<SoundFileReader>(inputPath), 0};
    const SoundFileInfo& info = checked.reader->info();
    const std::string name = shownFileName(inputPath);
    if (info.channels < 1 || info.channels > 2) {
        throw HostError(name + " has " + std::to_string(info.channels) +
                        " channels; only mono and stereo files can be rendered");
    }
    if (checked.reader->framesKnown() && info.frames <= 0) {
        throw HostError(name + " holds no audio frames");
    }
    if (sameFile(inputPath, outputPath)) {
        throw HostError("the output " + quotedPath(outputPath) + " is the input file; give another output file");
    }
    if (options.plotPath && (sameFile(*options.plotPath, inputPath) || sameFile(*options.plotPath, outputPath))) {
        throw HostError("the plot " + quotedPath(*options.plotPath) + " would overwrite an audio file");
    }
    checked.outputFormat = outputFormatFor(outputPath, {options.type, options.encoding, info.format});
    return checked;
}

TextFields outputTextFields(const SoundFileReader& input, PluginInstance& plugin) {
    TextFields fields;
    for (const auto& field : input.textFields()) {
        if (field.first != SF_STR_SOFTWARE) {
            fields.push_back(field);
        }
    }
    fields.emplace_back(SF_STR_SOFTWARE, pluginIdentity(plugin) + " (quorval-render " QUORVAL_VERSION ")");
    return fields;
}

FileReport renderFile(PluginInstance& plugin, CheckedInput& checked, const std::string& inputPath,
                      const std::string& outputPath, const RenderOptions& options, bool showProgress) {
    SoundFileReader& input = *checked.reader;
    const SoundFileInfo info = input.info();
    if (plugin.uniqueId() == kQuorvalId && (info.sampleRate < kLowestWorkingRate || info.sampleRate > kHighestWorkingRate)) {
        printMessage("warning: " + shownFileName(inputPath) + " is at " + std::to_string(info.sampleRate) +
                     " Hz; outside " + std::to_string(kLowestWorkingRate) + " to " +
                     std::to_string(kHighestWorkingRate) +
                     " Hz the compressor's filters work with their 44.1 kHz settings");
    }
    std::optional<LevelTrace> trace;
    if (options.plotPath) {
        trace.emplace(info.sampleRate, info.channels, std::max<std::int64_t>(info.frames, 0));
    }
    InputOutputLoudness loudness(info.channels, info.sampleRate);
    GainReductionTally reduction(plugin);
    std::vector<BlockObserver*> observers{&loudness, &reduction};
    if (trace) {
        observers.push_back(&*trace);
    }
    const WriteOptions writeOptions{options.dither, outputTextFields(input, plugin)};
    const RenderSettings settings{options.blockSize, options.precision == 64, showProgress};

    FileReport report;
    report.input = inputPath;
    report.output = outputPath;
    const auto renderInto = [&](int descriptor) {
        SoundFileWriter writer(descriptor, outputPath, checked.outputFormat, info.channels, info.sampleRate,
                               writeOptions);
        if (renderThrough(plugin, input, writer, settings, observers) == 0) {
            throw HostError(shownFileName(inputPath) + " holds no audio frames");
        }
        writer.close();
        report.excess = writer.excess();
        report.floatingPointOutput = writer.keepsValuesBeyondFullScale();
    };
    if (isStandardStream(outputPath)) {
        installInterruptHandlers();  // a reader that goes away ends the run as an interrupt does
        renderInto(STDOUT_FILENO);
    } else {
        TemporaryOutputFile output(outputPath);
        renderInto(output.descriptor());
        output.commit();
    }
    report.inputLoudness = loudness.inputFigures();
    report.outputLoudness = loudness.outputFigures();
    report.gainReduction = reduction.result();
    if (trace) {
        writeLevelPlot(trace->points(), trace->durationSeconds(),
                       captionFor(plugin, options, inputPath, outputPath, info.sampleRate), *options.plotPath);
    }
    return report;
}

// Reports go to standard output unless the audio does.
void printReport(const FileReport& report, ReportStyle style, bool audioOnStandardOutput) {
    std::string text;
    if (style == ReportStyle::json) {
        text = reportJson(report) + "\n";
    } else if (style == ReportStyle::text && !report.error) {
        text = reportText(report);
    }
    if (text.empty()) {
        return;
    }
    std::FILE* stream = audioOnStandardOutput ? stderr : stdout;
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

int renderOne(const RenderOptions& options) {
    const std::string& inputPath = options.inputPaths.front();
    // Every check on the files comes before the plug-in is loaded and long
    // before any output is created.
    CheckedInput checked = checkInput(inputPath, options.outputPath, options);
    PluginInstance plugin(options.pluginPath);
    setUp(plugin, options);
    const FileReport report = renderFile(plugin, checked, inputPath, options.outputPath, options, true);
    if (const std::optional<std::string> warning = fullScaleWarning(report)) {
        printMessage(*warning);
    }
    printReport(report, options.report, isStandardStream(options.outputPath));
    return 0;
}

// A batch job's instance. Creating and closing one reads and writes the
// plug-in's settings store, so those happen one at a time across jobs;
// processing runs side by side.
class JobInstance {
public:
    JobInstance(const std::shared_ptr<PluginModule>& module, std::mutex& lifetime, const PluginSetup& setup)
        : lifetime(lifetime) {
        const std::lock_guard lock(lifetime);
        plugin = std::make_unique<PluginInstance>(module);
        setup.applyTo(*plugin);
    }
    ~JobInstance() {
        const std::lock_guard lock(lifetime);
        plugin.reset();
    }
    JobInstance(const JobInstance&) = delete;
    JobInstance& operator=(const JobInstance&) = delete;

    PluginInstance& get() const { return *plugin; }

private:
    std::mutex& lifetime;
    std::unique_ptr<PluginInstance> plugin;
};

int renderBatch(const RenderOptions& options) {
    const fs::path folder = *options.outputDir;
    std::error_code status;
    if (!fs::is_directory(folder, status)) {
        throw HostError("output folder " + quotedPath(folder) + " does not exist");
    }
    std::vector<std::string> outputs;
    std::set<std::string> names;
    for (const std::string& input : options.inputPaths) {
        const std::string name = fs::path(input).filename().string();
        if (!names.insert(name).second) {
            throw UsageError("two inputs are named " + name + "; their outputs in " + quotedPath(folder) +
                             " would overwrite each other");
        }
        outputs.push_back((folder / name).string());
    }

    const auto module = std::make_shared<PluginModule>(options.pluginPath);
    std::optional<PluginSetup> setup;
    {
        PluginInstance first(module);
        setup = setUp(first, options);
    }
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::clamp(options.jobs > 0 ? options.jobs : processors, 1,
                                std::min<int>(kMostOpenOutputFiles, static_cast<int>(options.inputPaths.size())));

    std::vector<FileReport> reports(options.inputPaths.size());
    std::atomic<std::size_t> next{0};
    std::mutex lifetimeMutex;
    const auto work = [&] {
        for (std::size_t i = next++; i < reports.size(); i = next++) {
            const std::string& input = options.inputPaths[i];
            try {
                CheckedInput checked = checkInput(input, outputs[i], options);
                // A fresh instance for every file, one at a time per job: an
                // instance that rendered before starts with its gains already
                // at the program's values, where a new one glides to them, so
                // only a fresh one renders a file as a run of its own does.
                const JobInstance plugin(module, lifetimeMutex, *setup);
                reports[i] = renderFile(plugin.get(), checked, input, outputs[i], options, false);
                if (const std::optional<std::string> warning = fullScaleWarning(reports[i])) {
                    printMessage(*warning);
                }
            } catch (const std::exception& error) {
                printMessage(shownFileName(input) + ": " + error.what());
                reports[i] = FileReport{};
                reports[i].input = input;
                reports[i].output = outputs[i];
                reports[i].error = error.what();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int job = 1; job < jobs; ++job) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    int failed = 0;
    for (const FileReport& report : reports) {
        printReport(report, options.report, false);
        failed += report.error ? 1 : 0;
    }
    if (failed > 0) {
        printMessage(std::to_string(failed) + " of " + std::to_string(reports.size()) + " files failed");
        return 1;
    }
    return 0;
}

int run(const RenderOptions& options) {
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
        setUp(plugin, options);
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
        printMessage(error.what());
        return 2;
    } catch (const std::exception& error) {
        printMessage(error.what());
        return 1;
    }
}
