// The programs the plug-in ships with.
#pragma once

#include <array>

class CProgram;

struct FactoryProgram {
    const char* name;
    float process;      // parameter 0
    float ratio;        // parameter 2, a Ratio step k stored as k/6
    float time;         // parameter 4
    float compression;  // parameter 5
    float output;       // parameter 6
};

inline constexpr int kNumPrograms = 33;

extern const std::array<FactoryProgram, kNumPrograms> kFactoryPrograms;

// Sets the five parameters in use and then the name; the spare values keep
// whatever the program holds.
void applyFactoryProgram(const FactoryProgram& factory, CProgram& program);
