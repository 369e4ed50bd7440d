#include "vst3/program_table.h"

#include "presets/factory_programs.h"

namespace quorval::vst3 {

ProgramTable::ProgramTable() {
    for (int i = 0; i < kCount; ++i) {
        applyFactoryProgram(kFactoryPrograms[static_cast<std::size_t>(i)], programs[static_cast<std::size_t>(i)]);
    }
}

void ProgramTable::writeThrough(int index, float value) {
    if (index < 0 || index >= kNumParameters || switching.load(std::memory_order_relaxed)) {
        return;
    }
    programs[static_cast<std::size_t>(selected())].setParameter(index, value);
    programs[0].setParameter(index, value);
}

bool ProgramTable::select(int index, Values& values, bool deferName) {
    if (index < 0 || index >= kCount) {
        return false;
    }
    switching.store(true, std::memory_order_relaxed);
    selectedIndex.store(index, std::memory_order_relaxed);
    const CProgram& chosen = programs[static_cast<std::size_t>(index)];
    for (int i = 0; i < kNumParameters; ++i) {
        values[static_cast<std::size_t>(i)] = chosen.getParameter(i);
        programs[0].setParameter(i, values[static_cast<std::size_t>(i)]);
    }
    switching.store(false, std::memory_order_relaxed);
    pendingName.store(index, std::memory_order_relaxed);
    if (!deferName) {
        settleName();
    }
    return true;
}

void ProgramTable::settleName() {
    const int from = pendingName.exchange(-1, std::memory_order_relaxed);
    if (from > 0) {
        programs[0].setName(programs[static_cast<std::size_t>(from)].name());
    }
}

CProgram::Name ProgramTable::name(int index) {
    settleName();
    if (index < 0 || index >= kCount) {
        return {};
    }
    return programs[static_cast<std::size_t>(index)].name();
}

void ProgramTable::restore(const Contents& contents) {
    pendingName.store(-1, std::memory_order_relaxed);
    switching.store(true, std::memory_order_relaxed);
    for (int p = 0; p < kCount; ++p) {
        CProgram& program = programs[static_cast<std::size_t>(p)];
        program.setName(contents.names[static_cast<std::size_t>(p)]);
        for (int i = 0; i < kNumParameters; ++i) {
            program.setParameter(i, contents.values[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)]);
        }
    }
    selectedIndex.store(contents.selected, std::memory_order_relaxed);
    switching.store(false, std::memory_order_relaxed);
}

ProgramTable::Contents ProgramTable::contents() {
    settleName();
    Contents out;
    out.selected = selected();
    for (int p = 0; p < kCount; ++p) {
        const CProgram& program = programs[static_cast<std::size_t>(p)];
        out.names[static_cast<std::size_t>(p)] = program.name();
        for (int i = 0; i < kNumParameters; ++i) {
            out.values[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] = program.getParameter(i);
        }
    }
    return out;
}

}  // namespace quorval::vst3
