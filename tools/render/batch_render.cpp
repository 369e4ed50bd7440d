#include "tools/render/batch_render.h"

#include "tools/render/console.h"
#include "tools/render/file_render.h"
#include "tools/host/host_error.h"
#include "tools/host/plugin_module.h"
#include "tools/render/plugin_setup.h"
#include "tools/render/render_report.h"
#include "tools/render/sound_file.h"
#include "tools/render/temporary_output_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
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

// The batch's line on a terminal: how many files are done and how many are
// being rendered, redrawn as they start and finish.
class BatchProgress {
public:
    BatchProgress(std::size_t total, bool wanted) : total(total), shown(wanted && isatty(STDERR_FILENO) != 0) {}
    ~BatchProgress() {
        if (shown) {
            eraseProgressLine();
        }
    }
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void started() { change(0, 1); }
    void finished() { change(1, -1); }

private:
    void change(int doneStep, int runningStep) {
        const std::lock_guard lock(mutex);
        done += static_cast<std::size_t>(doneStep);
        running = static_cast<std::size_t>(static_cast<long>(running) + runningStep);
        if (shown) {
            drawProgressLine("rendering: " + std::to_string(done) + " of " + std::to_string(total) + " files done, " +
                             std::to_string(running) + " in progress");
        }
    }

    std::mutex mutex;
    std::size_t total;
    bool shown;
    std::size_t done = 0;
    std::size_t running = 0;
};
}  // namespace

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
        setup = setUpPlugin(first, options);
    }
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::clamp(options.jobs > 0 ? options.jobs : processors, 1,
                                std::min<int>(kMostOpenOutputFiles, static_cast<int>(options.inputPaths.size())));

    std::vector<FileReport> reports(options.inputPaths.size());
    std::atomic<std::size_t> next{0};
    std::mutex lifetimeMutex;
    std::mutex reportMutex;
    BatchProgress progress(reports.size(), !options.quiet);
    const auto work = [&] {
        for (std::size_t i = next++; i < reports.size(); i = next++) {
            const std::string& input = options.inputPaths[i];
            progress.started();
            try {
                CheckedInput checked = checkInput(input, outputs[i], options);
                // A fresh instance for every file, one at a time per job: an
                // instance that rendered before starts with its gains already
                // at the program's values, where a new one glides to them, so
                // only a fresh one renders a file as a run of its own does.
                const JobInstance plugin(module, lifetimeMutex, *setup);
                reports[i] = renderFile(plugin.get(), checked, input, outputs[i], options, false);
                noteCompletedOutput(quotedPath(outputs[i]));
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
            progress.finished();
            // Each report as its file ends, so an interrupted batch keeps those of the files it kept.
            const std::lock_guard lock(reportMutex);
            eraseProgressLine();
            printReport(reports[i], options.report, false);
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
        failed += report.error ? 1 : 0;
    }
    if (failed > 0) {
        printMessage(std::to_string(failed) + " of " + std::to_string(reports.size()) + " files failed");
        return 1;
    }
    return 0;
}
