// One rule for a value about to be stored, whichever path stores it: the
// effect's setParameter (engine, stored value and both programs of the
// write-through), a program, a preset file, a bank file and, in the LV2
// build, a control port. A number is clamped to [0, 1]; what is not a
// finite number is no value and leaves what the store held (a value read
// from a file, which held nothing, takes the parameter's default).
#include "plugin/autocomp.h"
#include "plugin/parameters.h"
#include "presets/bank_file.h"
#include "presets/preset_file.h"
#ifdef QUORVAL_TEST_LV2_PORTS
#include "tests/lv2/connected_instance.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace quorval;

constexpr int kIndex = kOutput;  // every step of it changes the engine
constexpr float kHeld = 0.3f;
constexpr float kNoValue = -1.0f;  // the case is not a value: the store keeps what it held

struct Case {
    float candidate;
    float stored;
};

const Case kCases[] = {
    {0.7f, 0.7f},
    {0.0f, 0.0f},
    {1.0f, 1.0f},
    {-0.5f, 0.0f},
    {1.5f, 1.0f},
    {1e30f, 1.0f},
    {-1e30f, 0.0f},
    {std::numeric_limits<float>::quiet_NaN(), kNoValue},
    {-std::numeric_limits<float>::quiet_NaN(), kNoValue},
    {std::bit_cast<float>(0xFFFFFFFFu), kNoValue},
    {std::numeric_limits<float>::infinity(), kNoValue},
    {-std::numeric_limits<float>::infinity(), kNoValue},
};

struct Path {
    const char* name;
    float held;  // what the store holds before the value arrives
    // Stores `candidate` over `held` and answers what was stored.
    std::function<float(float candidate)> store;
};

void putFloat(std::vector<std::uint8_t>& file, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
        file[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
}

float throughEffect(float candidate) {
    AutoComp effect(nullptr);
    effect.selectProgram(7);
    effect.setParameter(kIndex, kHeld);
    effect.setParameter(kIndex, candidate);
    const float stored = effect.getParameter(kIndex);
    // The working-program rule: the same value in the engine, the selected
    // program and program 0.
    EXPECT_EQ(effect.getEngine().getOutputGain(), outputGainFor(stored));
    EXPECT_EQ(effect.getProgramAt(7)->getParameter(kIndex), stored);
    EXPECT_EQ(effect.getProgramAt(0)->getParameter(kIndex), stored);
    return stored;
}

float throughProgram(float candidate) {
    CProgram program;
    program.setParameter(kIndex, kHeld);
    program.setParameter(kIndex, candidate);
    return program.getParameter(kIndex);
}

float throughPresetFile(float candidate) {
    CProgram source;
    const auto written = writePresetFile(source);
    std::vector<std::uint8_t> file(written.begin(), written.end());
    putFloat(file, kHeaderSize + kNameFieldSize + 4 * kIndex, candidate);
    CProgram target;
    target.setParameter(kIndex, kHeld);
    applyPreset(readPresetFile(file), target);
    return target.getParameter(kIndex);
}

float throughBankFile(float candidate) {
    std::array<CProgram, kBankPrograms> table;
    const auto written = writeBankFile(table);
    std::vector<std::uint8_t> file(written.begin(), written.end());
    constexpr std::size_t kProgram = 9;
    putFloat(file, kHeaderSize + kProgram * kRecordSize + kNameFieldSize + 4 * kIndex, candidate);
    table[kProgram].setParameter(kIndex, kHeld);
    applyBank(readBankFile(file), table);
    return table[kProgram].getParameter(kIndex);
}

#ifdef QUORVAL_TEST_LV2_PORTS
// The port shows decibels; what it stores is told by the engine's gain.
float throughLv2Port(float candidate) {
    const ParameterDescription& output = kParameters[kIndex];
    const auto toPort = [&](float normalised) {
        return std::isfinite(normalised) ? static_cast<float>(normalised * output.displayMaximum) : normalised;
    };
    ConnectedInstance host;
    host.control(lv2::kOutputGainPort) = toPort(kHeld);
    host.plugin.run(1);
    host.control(lv2::kOutputGainPort) = toPort(candidate);
    host.plugin.run(1);
    const double gain = host.plugin.getEngine().getOutputGain();
    for (int step = 0; step < output.displaySteps; ++step) {
        const float normalised = normalisedValueOfStep(output, step);
        if (outputGainFor(normalised) == gain) {
            return normalised;
        }
    }
    ADD_FAILURE() << "gain " << gain << " is on no step";
    return kNoValue;
}
#endif

TEST(StoredValues, EveryPathClampsNumbersAndKeepsWhatItHeldForTheRest) {
    // The LV2 port and the effect store display steps: 0.3 and 0.7 are
    // steps of Output (18 and 42 of 60).
    const float fileDefault = kParameters[kIndex].defaultValue;
    const std::vector<Path> paths = {
        {"effect", kHeld, throughEffect},
        {"program", kHeld, throughProgram},
        {"preset file", fileDefault, throughPresetFile},
        {"bank file", fileDefault, throughBankFile},
#ifdef QUORVAL_TEST_LV2_PORTS
        {"LV2 port", kHeld, throughLv2Port},
#endif
    };
    for (const Path& path : paths) {
        for (const Case& c : kCases) {
            const float expected = c.stored == kNoValue ? path.held : c.stored;
            EXPECT_EQ(path.store(c.candidate), expected) << path.name << ", value " << c.candidate;
        }
    }
}

}  // namespace
