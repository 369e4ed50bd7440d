// One program: a name of at most 24 bytes and the twelve normalised
// parameter values. A name is UTF-8, cut only at a character boundary; a
// name that is not valid UTF-8 (kept by an older build in its code page) is
// kept byte for byte, and its every byte counts as a character.
//
// Programs are read and written from several threads at once (the host's
// automation writes values through while the user-interface thread selects
// and renames programs), so every value is a relaxed atomic, and a name is
// read and written whole under its own lock. Only names ever wait: the audio
// thread at most sets values (a host's automation), never a name.
#pragma once

#include "presets/parameter_table.h"

#include <array>
#include <atomic>
#include <mutex>

class CProgram {
public:
    static constexpr int kNameLength = 24;

    // A copy of a name, as one setName left it.
    struct Name {
        std::array<char, kNameLength + 1> text{};
        operator const char*() const { return text.data(); }
    };

    CProgram();
    virtual ~CProgram() = default;
    // Copies the name and the values as they are at that moment.
    CProgram(const CProgram& other);
    CProgram& operator=(const CProgram& other);

    // Cuts the name to the characters that fit in 24 bytes; the stored name is
    // always terminated.
    virtual void setName(const char* newName);
    // Copies the name and its terminating zero; out holds at least 25 bytes.
    virtual void getName(char* out) const;
    // An index outside 0..11 is ignored; the value is clamped to [0, 1], and
    // one that is not a finite number leaves the stored value as it was.
    virtual void setParameter(int index, float value);
    // The stored value, or -1 for an index outside 0..11.
    virtual float getParameter(int index) const;

    Name name() const;

private:
    mutable std::mutex nameLock;
    std::array<char, kNameLength + 1> nameField{};  // always terminated
    std::array<std::atomic<float>, quorval::kNumParameters> values;
};
