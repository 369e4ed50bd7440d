// One program: a name of at most 24 characters and the twelve normalised
// parameter values.
#pragma once

#include "parameter_index.h"

#include <array>

class CProgram {
public:
    static constexpr int kNameLength = 24;

    CProgram();
    virtual ~CProgram() = default;

    // Cuts the name to its first 24 characters; the stored name is always terminated.
    virtual void setName(const char* newName);
    // Copies the name and its terminating zero; out holds at least 25 bytes.
    virtual void getName(char* out) const;
    // An index outside 0..11 is ignored; the value is clamped to [0, 1] and a
    // value that is not a number is stored as 0.
    virtual void setParameter(int index, float value);
    // The stored value, or -1 for an index outside 0..11.
    virtual float getParameter(int index) const;

    const char* name() const { return nameField.data(); }

private:
    std::array<char, kNameLength + 1> nameField{};
    std::array<float, quorval::kNumParameters> values{};
};
