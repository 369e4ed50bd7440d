#include "presets/cpreset_system_effect.h"

#include "platform/vst/aeffeditor.h"
#include "presets/factory_programs.h"
#include "presets/program_name_view.h"
#include "platform/os/utf8_text.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <new>

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 1, quorval::kNumParameters), programs(new (std::nothrow) CProgram[kNumPrograms]) {
    if (programs) {
        // A virtual call from a constructor runs this class's own version, so an override in a
        // derived effect is not reached here.
        loadFactoryPrograms();
    }
}

CPresetSystemEffect::~CPresetSystemEffect() { deleteEditor(); }

void CPresetSystemEffect::deleteEditor() {
    // The editor goes first, while the programs and the name view link it
    // reaches are still whole; it detaches itself.
    AEffEditor* owned = editor;
    delete owned;
    editor = nullptr;
}

CProgram* CPresetSystemEffect::getProgramAt(int index) {
    if (!programs || index < 0 || index >= kNumPrograms) {
        return nullptr;
    }
    return &programs[static_cast<std::size_t>(index)];
}

// selectProgram stores an index only after getProgramAt has accepted it, so the range is not
// checked again here.
CProgram& CPresetSystemEffect::selectedProgram() {
    return programs[static_cast<std::size_t>(currentProgramIndex.load(std::memory_order_relaxed))];
}

void CPresetSystemEffect::loadFactoryPrograms() {
    if (!programs) {
        return;
    }
    for (int i = 0; i < kNumPrograms; ++i) {
        applyFactoryProgram(kFactoryPrograms[static_cast<std::size_t>(i)], programs[static_cast<std::size_t>(i)]);
    }
}

void CPresetSystemEffect::writeThrough(VstInt32 index, float value) {
    if (!programs || index < 0 || index >= quorval::kNumParameters ||
        programSwitching.load(std::memory_order_relaxed)) {
        return;
    }
    // With program 5 selected, a change lands in programs 5 and 0; with program 0 selected, both
    // writes hit the same entry.
    selectedProgram().setParameter(index, value);
    programs[0].setParameter(index, value);
}

void CPresetSystemEffect::setParameter(VstInt32 index, float value) { writeThrough(index, value); }

// Passes the values on through setParameter one at a time; the selected index and the names stay
// as they are.
void CPresetSystemEffect::setProgram(VstInt32 program) {
    CProgram* source = getProgramAt(program);
    if (source == nullptr) {
        return;
    }
    for (int i = 0; i < quorval::kNumParameters; ++i) {
        setParameter(i, source->getParameter(i));
    }
}

void CPresetSystemEffect::setProgramName(char* name) { setCurrentProgramName(name); }

void CPresetSystemEffect::getProgramName(char* name) {
    if (programs) {
        programs[0].getName(name);
    } else {
        *name = 0;
    }
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index != 0 || !programs) {
        return false;
    }
    programs[0].getName(text);
    return true;
}

void CPresetSystemEffect::setCurrentProgramName(const char* name) {
    // Cut at a character boundary, as the program's setter would.
    const std::string cut(quorval::cutToFit(
        name != nullptr ? std::string_view(name, strnlen(name, CProgram::kNameLength + 4)) : std::string_view(),
        CProgram::kNameLength));
    if (programs) {
        selectedProgram().setName(cut.c_str());
        programs[0].setName(cut.c_str());
    }
    if (programNameView != nullptr) {
        programNameView->updateProgramName(cut.c_str());
    }
}

// Unlike setCurrentProgramName, this reports the new name through updateDisplay and does not call
// the name view.
void CPresetSystemEffect::renameCurrentProgram(const char* name) {
    if (programs) {
        selectedProgram().setName(name);
        programs[0].setName(name);
    }
    updateDisplay();
}

void CPresetSystemEffect::selectProgram(int index) {
    CProgram* source = getProgramAt(index);
    if (source == nullptr) {
        return;
    }
    // The flag goes up before the index changes and comes down once program 0 has its values and
    // name. A writeThrough that sees it returns early, which is why the loop has to fill program 0
    // itself.
    programSwitching.store(true, std::memory_order_relaxed);
    currentProgramIndex.store(index, std::memory_order_relaxed);
    for (int i = 0; i < quorval::kNumParameters; ++i) {
        setParameterNotify(i, source->getParameter(i));
        programs[0].setParameter(i, source->getParameter(i));
    }
    char name[CProgram::kNameLength + 1];
    source->getName(name);
    programs[0].setName(name);
    programSwitching.store(false, std::memory_order_relaxed);
    updateDisplay();
}

void CPresetSystemEffect::setParameterNotify(VstInt32 index, float value) {
    setParameter(index, value);
    if (audioMaster != nullptr) {
        // Begin and end edit bracket the automation, so the host can take it as one gesture.
        callHost(audioMasterBeginEdit, index);
        callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
        callHost(audioMasterAutomate, index, 0, nullptr, value);
        callHost(audioMasterEndEdit, index);
    }
}

VstIntPtr CPresetSystemEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode == effVendorSpecific && index == kVendorRequestId) {
        // The range is tested on the float, since converting NaN or a value too large for int is
        // undefined. 32.9 passes and is truncated to program 32.
        if (!std::isfinite(opt) || opt < 0.0f || opt >= static_cast<float>(kNumPrograms)) {
            return 0;
        }
        const int program = static_cast<int>(opt);
        if (value == kVendorGetProgramName && ptr != nullptr && programs) {
            programs[static_cast<std::size_t>(program)].getName(static_cast<char*>(ptr));
            return 1;
        }
        if (value == kVendorSelectProgram && programs) {
            selectProgram(program);
            return 1;
        }
        return 0;
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}
