#include "vst3/editor_effect.h"

#include "presets/parameter_table.h"

namespace quorval::vst3 {

namespace {
bool inUse(int index) {
    const ParameterDescription* p = parameterAt(index);
    return p != nullptr && p->kind != ParameterKind::spare;
}
}  // namespace

EditorEffect::EditorEffect(EditorEffectHost& editorHost)
    : EditorOnlyEffect(&EditorEffect::hostCallback), host(editorHost) {
    attachEditor();
}

// The editor reaches this effect as its controller until it is gone.
EditorEffect::~EditorEffect() { deleteEditor(); }

void EditorEffect::takeHostValue(int index, float value) {
    takingHostValue = true;
    setParameter(index, value);
    takingHostValue = false;
}

void EditorEffect::takeHostProgram(int program) {
    if (program < 0 || program >= kNumPrograms) {
        return;
    }
    takingHostValue = true;
    selectProgram(program);
    takingHostValue = false;
}

void EditorEffect::restore(const std::array<float, kNumParameters>& stored, int selected,
                           const std::array<std::array<float, kNumParameters>, kNumPrograms>& programValues,
                           const std::array<CProgram::Name, kNumPrograms>& names) {
    CProgram* table = getPrograms();
    if (table == nullptr) {
        return;
    }
    takingHostValue = true;
    programSwitching.store(true, std::memory_order_relaxed);
    for (int p = 0; p < kNumPrograms; ++p) {
        table[p].setName(names[static_cast<std::size_t>(p)]);
        for (int i = 0; i < kNumParameters; ++i) {
            table[p].setParameter(i, programValues[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)]);
        }
    }
    currentProgramIndex.store(selected, std::memory_order_relaxed);
    for (int i = 0; i < kNumParameters; ++i) {
        setParameter(i, stored[static_cast<std::size_t>(i)]);
    }
    programSwitching.store(false, std::memory_order_relaxed);
    takingHostValue = false;
}

void EditorEffect::chooseProgram(int index) {
    if (index < 0 || index >= kNumPrograms) {
        return;
    }
    // The table first (a file may just have been loaded into it), then the
    // choice as the host's preset menu makes it: the processor selects the
    // program at its next block, this table now, with nothing else sent.
    host.editorChangedTable();
    host.editorChoseProgram(index);
    takeHostProgram(index);
}

void EditorEffect::renameSelectedProgram(const char* name) {
    PresetSystemController::renameSelectedProgram(name);
    host.editorChangedTable();
}

VstIntPtr EditorEffect::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* /*ptr*/,
                                     float opt) {
    if (opcode == audioMasterVersion) {
        return 2400;
    }
    auto* self = effect != nullptr ? dynamic_cast<EditorEffect*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
    return self != nullptr ? self->fromEditor(opcode, index, value, opt) : 0;
}

VstIntPtr EditorEffect::fromEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value, float /*opt*/) {
    switch (opcode) {
        case audioMasterAutomate:
            if (!takingHostValue && inUse(index)) {
                host.editorChangedParameter(index, getParameter(index));
            }
            return 1;
        case audioMasterBeginEdit:
            if (!takingHostValue && inUse(index)) {
                host.editorBeganGesture(index);
            }
            return 1;
        case audioMasterEndEdit:
            if (!takingHostValue && inUse(index)) {
                host.editorEndedGesture(index);
            }
            return 1;
        case audioMasterSizeWindow: host.editorWantsSize(index, static_cast<int>(value)); return 1;
        default: return 0;
    }
}

}  // namespace quorval::vst3
