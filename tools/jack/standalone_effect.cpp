#include "tools/jack/standalone_effect.h"

#include "plugin/effect_entry.h"
#include "presets/cpreset_system_effect.h"
#include "tools/host/host_error.h"
#include "tools/host/parameter_text_lookup.h"
#include "tools/host/program_catalog.h"
#include "tools/host/text_matching.h"

namespace {
std::shared_ptr<PluginModule> linkedModule() {
    static const auto module = std::make_shared<PluginModule>(&createQuorvalEffect, "KRV Quorval");
    return module;
}
}  // namespace

StandaloneEffect::StandaloneEffect() : plugin(linkedModule()) {
    plugin.setRecordingHostCalls(false);
    programs = static_cast<CPresetSystemEffect*>(static_cast<AudioEffect*>(plugin.effect()->object));
}

void StandaloneEffect::applyCommandLine(const StandaloneOptions& options, std::vector<std::string>& notes) {
    if (options.program) {
        selectProgram(plugin, findProgram(plugin, *options.program));
    }
    for (const ParameterAssignment& setting : options.parameters) {
        const int index = findParameterByName(plugin, setting.name);
        if (setting.normalised) {
            plugin.setParameter(index, parameterValueFromNormalised(plugin, index, setting.text));
            continue;
        }
        const DisplayChoice choice = parameterValueFromDisplay(plugin, index, setting.text);
        if (choice.snapped) {
            notes.push_back(setting.name + "=" + trimmed(setting.text) +
                            " lies between display steps; using the nearest, " + choice.shown);
        }
        plugin.setParameter(index, choice.value);
    }
}

StandaloneState StandaloneEffect::captureState() {
    StandaloneState state;
    state.selectedProgram = programs->getCurrentProgramIndex();
    for (int index = 0; index < StandaloneState::kPrograms; ++index) {
        const CProgram* program = programs->getProgramAt(index);
        if (program == nullptr) {
            continue;
        }
        ProgramState& entry = state.programs[static_cast<std::size_t>(index)];
        entry.name = program->name();
        for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
            entry.values[static_cast<std::size_t>(parameter)] = program->getParameter(parameter);
        }
    }
    return state;
}

void StandaloneEffect::restoreState(const StandaloneState& state) {
    // The library first, then the selection as the preset bar makes it, then
    // the working values and name on top (they differ from the selected
    // program's where the user loaded a file or recalled a memory slot).
    for (int index = 1; index < StandaloneState::kPrograms; ++index) {
        CProgram* program = programs->getProgramAt(index);
        const ProgramState& entry = state.programs[static_cast<std::size_t>(index)];
        if (program == nullptr) {
            continue;
        }
        program->setName(entry.name.c_str());
        for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
            program->setParameter(parameter, entry.values[static_cast<std::size_t>(parameter)]);
        }
    }
    programs->selectProgram(state.selectedProgram);
    const ProgramState& working = state.programs[0];
    for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
        plugin.setParameter(parameter, working.values[static_cast<std::size_t>(parameter)]);
    }
    if (CProgram* program = programs->getProgramAt(0)) {
        program->setName(working.name.c_str());
    }
}

std::string StandaloneEffect::describe() {
    std::string text = "programs:\n";
    for (const ProgramEntry& entry : listPrograms(plugin)) {
        text += "  " + std::to_string(entry.index) + "  " + entry.name + "\n";
    }
    text += "parameters (--param NAME=TEXT):\n";
    for (int index = 0; index < plugin.numParams(); ++index) {
        const std::string name = trimmed(plugin.parameterName(index));
        if (name.empty()) {
            continue;
        }
        const std::vector<std::string> texts = parameterDisplayTexts(plugin, index);
        text += "  " + name + ": ";
        if (texts.size() <= 8) {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                text += (i == 0 ? "" : ", ") + texts[i];
            }
        } else {
            text += texts.front() + " ... " + texts.back() + " (" + std::to_string(texts.size()) + " steps)";
        }
        text += "\n";
    }
    return text;
}
