#include "tools/render/file_render.h"

#include "tools/render/console.h"
#include "tools/render/gain_reduction_tally.h"
#include "tools/host/host_error.h"
#include "tools/render/level_plot.h"
#include "tools/render/level_trace.h"
#include "tools/render/loudness_meter.h"
#include "tools/render/output_format.h"
#include "tools/render/plugin_setup.h"
#include "tools/host/quorval_requests.h"
#include "tools/render/render_loop.h"
#include "tools/render/sample_encoding.h"
#include "tools/render/sound_metadata.h"
#include "tools/render/output_target.h"
#include "tools/render/temporary_output_file.h"
#include "tools/host/text_matching.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Outside these rates our engine's filter sections keep their 44.1 kHz design.
constexpr int kLowestWorkingRate = 20000;
constexpr int kHighestWorkingRate = 200000;

// "KRV Quorval 1.1.2": the effect's name and its vendor version (1120 is 1.1.2).
std::string pluginIdentity(PluginInstance& plugin) {
    const auto version = static_cast<long>(plugin.dispatch(effGetVendorVersion));
    std::string identity = trimmed(plugin.effectName());
    if (version > 0) {
        char number[40];
        // The last digit of the version is dropped: 1120 gives 1, 1 and 2, and so would 1125. A
        // version of zero or below leaves the name without a number.
        std::snprintf(number, sizeof number, " %ld.%ld.%ld", version / 1000, version / 100 % 10, version / 10 % 10);
        identity += number;
    }
    return identity;
}

PlotCaption captionFor(PluginInstance& plugin, const RenderOptions& options, const std::string& input,
                       const std::string& output, int sampleRate) {
    PlotCaption caption;
    caption.title = fs::path(input).filename().string() + "  →  " + fs::path(output).filename().string() + "   (" +
                    trimmed(plugin.effectName()) + ", program \"" + trimmed(plugin.programName()) + "\")";
    for (const int index : namedParameters(plugin)) {
        caption.subtitle +=
            trimmed(plugin.parameterName(index)) + " " + trimmed(plugin.parameterDisplay(index)) + "   ";
    }
    caption.subtitle += "·   " + std::to_string(options.precision) + "-bit, " + std::to_string(options.blockSize) +
                        "-frame blocks, " + std::to_string(sampleRate) + " Hz";
    return caption;
}

TextFields outputTextFields(const SoundFileReader& input, PluginInstance& plugin) {
    TextFields fields;
    for (const auto& field : input.textFields()) {
        // The input's own software tag is left out because the line after the loop adds a new one;
        // the other tags carry over unchanged.
        if (field.first != SF_STR_SOFTWARE) {
            fields.push_back(field);
        }
    }
    fields.emplace_back(SF_STR_SOFTWARE, pluginIdentity(plugin) + " (quorval-render " QUORVAL_VERSION ")");
    return fields;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    if (isStandardStream(a) || isStandardStream(b)) {
        return false;
    }
    std::error_code status;
    // When both files exist they are compared as files, so a link or another spelling of the path
    // is still recognised. Otherwise, as with an output not yet created, only the normalised paths
    // can be compared. The error code keeps these calls from throwing on a file system error.
    if (fs::exists(a, status) && fs::exists(b, status)) {
        return fs::equivalent(a, b, status);
    }
    return fs::weakly_canonical(a, status) == fs::weakly_canonical(b, status);
}
}  // namespace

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
    checkOutputPath(outputPath);
    if (sameFile(inputPath, outputPath)) {
        throw HostError("the output " + quotedPath(outputPath) + " is the input file; give another output file");
    }
    if (options.plotPath && (sameFile(*options.plotPath, inputPath) || sameFile(*options.plotPath, outputPath))) {
        throw HostError("the plot " + quotedPath(*options.plotPath) + " would overwrite an audio file");
    }
    checked.outputFormat = outputFormatFor(outputPath, {options.type, options.encoding, info.format});
    const LengthFit fit = fitLength(checked.outputFormat, info.frames, info.channels);
    checked.outputFormat = fit.format;
    checked.downgradeWhenShort = fit.downgradeWhenShort;
    if (fit.note) {
        printNote(*fit.note);
    }
    const std::string extension = fs::path(outputPath).extension().string();
    if (options.type && !isStandardStream(outputPath) && extension.size() > 1) {
        const int named = majorOfExtension(extension.substr(1));
        if (named != 0 && named != (checked.outputFormat & SF_FORMAT_TYPEMASK)) {
            printMessage("warning: --type " + *options.type + " writes " + quotedPath(outputPath) +
                         " in a format its extension does not name");
        }
    }
    const SampleEncoding* inputEncoding = encodingOfSubtype(info.format);
    const SampleEncoding* outputEncoding = encodingOfSubtype(checked.outputFormat);
    const bool lossyInput =
        inputEncoding == nullptr || (inputEncoding->integerBits == 0 && !inputEncoding->floatingPoint);
    if (!options.encoding && lossyInput && outputEncoding != nullptr && outputEncoding != inputEncoding &&
        (outputEncoding->integerBits > 0 || outputEncoding->floatingPoint)) {
        printNote(name + " is in a lossy encoding (" + (inputEncoding != nullptr ? inputEncoding->name : "a codec") +
                  "); the output gets " + outputEncoding->name + " samples (--encoding chooses others)");
    }
    return checked;
}

FileReport renderFile(PluginInstance& plugin, CheckedInput& checked, const std::string& inputPath,
                      const std::string& outputPath, const RenderOptions& options, bool showProgress) {
    SoundFileReader& input = *checked.reader;
    const SoundFileInfo info = input.info();
    if (hasQuorvalRequests(plugin) && (info.sampleRate < kLowestWorkingRate || info.sampleRate > kHighestWorkingRate)) {
        printMessage("warning: " + shownFileName(inputPath) + " is at " + std::to_string(info.sampleRate) +
                     " Hz; outside " + std::to_string(kLowestWorkingRate) + " to " +
                     std::to_string(kHighestWorkingRate) +
                     " Hz the compressor's filters work with their 44.1 kHz settings");
    }
    std::optional<LevelTrace> trace;
    if (options.plotPath) {
        trace.emplace(info.sampleRate, info.channels, std::max<std::int64_t>(info.frames, 0));
    }
    // The loudness meters oversample every sample for the true peak: run
    // only when a report will show their figures.
    std::optional<InputOutputLoudness> loudness;
    if (options.report != ReportStyle::none) {
        loudness.emplace(info.channels, info.sampleRate);
    }
    GainReductionTally reduction(plugin, info.sampleRate);
    std::vector<BlockObserver*> observers{&reduction};
    if (loudness) {
        observers.push_back(&*loudness);
    }
    if (trace) {
        observers.push_back(&*trace);
    }
    // By the file's name, not its folder: a render into another folder repeats bit for bit.
    const std::string seedName = fs::path(isStandardStream(outputPath) ? inputPath : outputPath).filename().string();
    const WriteOptions writeOptions{options.dither, options.ditherSeed.value_or(ditherSeedFor(seedName)),
                                    outputTextFields(input, plugin), checked.downgradeWhenShort, &input.metadata()};
    // What the input holds that the output will not, said once.
    std::vector<std::string> notCopied;
    if (!isStandardStream(inputPath)) {
        notCopied = metadataLibsndfileIgnores(inputPath);
    }
    const RenderSettings settings{options.blockSize, options.precision == 64, showProgress};

    FileReport report;
    report.input = inputPath;
    report.output = outputPath;
    installInterruptHandlers();  // a reader that goes away ends the run as an interrupt does
    OutputTarget output(outputPath);
    const auto renderInto = [&](OutputSink& sink) {
        SoundFileWriter writer(sink, outputPath, checked.outputFormat, info.channels, info.sampleRate, writeOptions);
        notCopied.insert(notCopied.end(), writer.refusedMetadata().begin(), writer.refusedMetadata().end());
        if (!notCopied.empty()) {
            std::string list;
            for (const std::string& item : notCopied) {
                list += (list.empty() ? "" : ", ") + item;
            }
            printNote(shownFileName(inputPath) + " -> " + quotedPath(outputPath) + ": not copied: " + list);
        }
        const std::int64_t frames = renderThrough(plugin, input, writer, settings, observers);
        if (const std::optional<std::string> damage = input.damage(frames)) {
            if (options.strict) {
                // A file is left as it was; a stream has had what came before.
                throw HostError(*damage + (output.writesInPlace() ? "; --strict: the output stops short"
                                                                  : "; --strict: no output written"));
            }
            printMessage("warning: " + *damage);
        }
        if (frames == 0) {
            throw HostError(isStandardStream(inputPath)
                                ? "standard input gave no audio frames (from a pipe libsndfile reads WAV, AIFF, AU, "
                                  "Ogg and MP3; other formats need the file named)"
                                : shownFileName(inputPath) + " holds no audio frames");
        }
        writer.close();
        report.excess = writer.excess();
        report.floatingPointOutput = writer.keepsValuesBeyondFullScale();
    };
    renderInto(output.sink());
    output.commit();
    if (loudness) {
        report.inputLoudness = loudness->inputFigures();
        report.outputLoudness = loudness->outputFigures();
    }
    report.gainReduction = reduction.result();
    if (trace) {
        writeLevelPlot(trace->points(), trace->durationSeconds(),
                       captionFor(plugin, options, inputPath, outputPath, info.sampleRate), *options.plotPath);
    }
    return report;
}
