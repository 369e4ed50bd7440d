// The 33 programs as the other builds keep them: program 0 is the working
// program, holding the values and the name of whatever is active; every
// parameter change is written through into the selected program and into
// program 0; selecting a program copies it into program 0.
//
// Values are relaxed atomics (CProgram), so the audio thread may write them
// through and select programs. Names are kept under a lock, which the audio
// thread never takes: a selection made there leaves the name copy pending,
// and the next reader of names on another thread makes it.
#pragma once

#include "presets/cprogram.h"
#include "presets/parameter_table.h"

#include <array>
#include <atomic>

namespace quorval::vst3 {

class ProgramTable {
public:
    static constexpr int kCount = 33;
    using Values = std::array<float, kNumParameters>;

    // The factory programs, program 0 selected.
    ProgramTable();

    int selected() const { return selectedIndex.load(std::memory_order_relaxed); }

    // Writes a stored value into the selected program and program 0; not
    // while a selection copies values.
    void writeThrough(int index, float value);

    // Makes `index` (0..32, else ignored: returns false) the selected program and
    // copies its values into program 0, returning them in `values`; the
    // name follows now (user-interface side) or at the next name reader
    // (audio side: deferName).
    bool select(int index, Values& values, bool deferName);

    // Names (not on the audio thread).
    CProgram::Name name(int index);
    const CProgram& program(int index) const { return programs[static_cast<std::size_t>(index)]; }

    // Replaces the whole table and the selection, as a saved state gives them.
    struct Contents {
        int selected = 0;
        std::array<CProgram::Name, kCount> names{};
        std::array<Values, kCount> values{};
    };
    void restore(const Contents& contents);
    Contents contents();

private:
    void settleName();

    std::array<CProgram, kCount> programs;
    std::atomic<int> selectedIndex{0};
    std::atomic<bool> switching{false};
    std::atomic<int> pendingName{-1};
};

}  // namespace quorval::vst3
