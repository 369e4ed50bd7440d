#include "tools/render/plugin_setup.h"

#include "tools/render/console.h"
#include "tools/host/host_error.h"
#include "tools/host/parameter_text_lookup.h"
#include "tools/host/program_catalog.h"
#include "tools/host/text_matching.h"

void PluginSetup::applyTo(PluginInstance& plugin) const {
    plugin.setRecordingHostCalls(false);
    if (program) {
        selectProgram(plugin, *program);
    }
    // Comes after the program, because selecting a program can replace the parameter values. The
    // order is that of the command line, so the last of two values for one parameter wins.
    for (const auto& [index, value] : values) {
        plugin.setParameter(index, value);
    }
}

namespace {
// A program, parameter or value the plug-in does not have is a fault of
// the command line, as its syntax is: both exit 2.
template <typename Lookup>
auto asUsage(Lookup lookup) {
    try {
        return lookup();
    } catch (const HostError& error) {
        throw UsageError(error.what());
    }
}
}  // namespace

PluginSetup setUpPlugin(PluginInstance& plugin, const RenderOptions& options) {
    PluginSetup setup;
    plugin.setRecordingHostCalls(false);
    if (options.program) {
        setup.program = asUsage([&] { return findProgram(plugin, *options.program); });
        selectProgram(plugin, *setup.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        const int index = asUsage([&] { return findParameterByName(plugin, setting.name); });
        float value = 0.0f;
        if (setting.normalised) {
            value = asUsage([&] { return parameterValueFromNormalised(plugin, index, setting.text); });
        } else {
            const DisplayChoice choice =
                asUsage([&] { return parameterValueFromDisplay(plugin, index, setting.text); });
            if (choice.snapped) {
                printNote(setting.name + "=" + trimmed(setting.text) +
                          " lies between display steps; using the nearest, " + choice.shown);
            }
            value = choice.value;
        }
        plugin.setParameter(index, value);
        setup.values.emplace_back(index, value);
    }
    return setup;
}

std::vector<int> namedParameters(PluginInstance& plugin) {
    std::vector<int> named;
    for (int index = 0; index < plugin.numParams(); ++index) {
        // A name of blanks counts as none. The indices ascend but may have gaps.
        if (!trimmed(plugin.parameterName(index)).empty()) {
            named.push_back(index);
        }
    }
    return named;
}
