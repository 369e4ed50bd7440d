// What a host hands the plug-in to restore an instance: twelve parameter
// values (any bits, not-a-number included) and a program name (any bytes up
// to a zero), and the 72-byte program record of the files. Whatever arrives,
// the host reads back values in [0, 1] and the name it gave cut to 24 bytes
// at a character boundary; handing back what it read changes nothing,
// and the audio stays finite.
#include "platform/os/utf8_text.h"
#include "plugin/autocomp.h"
#include "presets/program_record.h"
#include "tests/fuzz/fuzz_support.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace quorval;

namespace {

constexpr std::size_t kNameRoom = 256;  // far more than a host must give

struct HostView {
    std::array<float, kNumParameters> values{};
    std::string name;
};

HostView readBack(AEffect* effect) {
    HostView view;
    for (int k = 0; k < kNumParameters; ++k) {
        view.values[std::size_t(k)] = effect->getParameter(effect, k);
        FUZZ_CHECK(view.values[std::size_t(k)] >= 0.0f && view.values[std::size_t(k)] <= 1.0f);

        std::array<char, kNameRoom> display;
        display.fill('\x7f');
        effect->dispatcher(effect, effGetParamDisplay, k, 0, display.data(), 0.0f);
        FUZZ_CHECK(fuzz::terminatedLength(display.data(), display.size()) < 24);
    }
    std::array<char, kNameRoom> name;
    name.fill('\x7f');
    effect->dispatcher(effect, effGetProgramName, 0, 0, name.data(), 0.0f);
    const std::size_t length = fuzz::terminatedLength(name.data(), name.size());
    FUZZ_CHECK(length <= kVstMaxProgNameLen);
    view.name.assign(name.data(), length);

    std::array<char, kNameRoom> indexed;
    indexed.fill('\x7f');
    FUZZ_CHECK(effect->dispatcher(effect, effGetProgramNameIndexed, 0, 0, indexed.data(), 0.0f) == 1);
    FUZZ_CHECK(std::strcmp(indexed.data(), view.name.c_str()) == 0);
    return view;
}

void checkAudioStaysFinite(AEffect* effect) {
    constexpr int kFrames = 32;
    std::array<float, kFrames> left{}, right{}, outLeft{}, outRight{};
    for (int i = 0; i < kFrames; ++i) {
        left[std::size_t(i)] = std::sin(0.3f * static_cast<float>(i));
        right[std::size_t(i)] = -left[std::size_t(i)];
    }
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    effect->processReplacing(effect, inputs, outputs, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        FUZZ_CHECK(std::isfinite(outLeft[std::size_t(i)]) && std::isfinite(outRight[std::size_t(i)]));
    }
}

void checkRecordRoundTrip(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, kRecordSize> bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    const ProgramRecord record = decodeProgramRecord(bytes);
    FUZZ_CHECK(fuzz::terminatedLength(record.name.data(), record.name.size()) <= CProgram::kNameLength);
    CProgram program;
    program.setName(record.name.data());
    for (int k = 0; k < kNumParameters; ++k) {
        const float value = record.values[std::size_t(k)];
        FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
        program.setParameter(k, value);
    }
    std::array<std::uint8_t, kRecordSize> written{};
    encodeProgramRecord(program, written);
    const ProgramRecord again = decodeProgramRecord(written);
    FUZZ_CHECK(std::strcmp(again.name.data(), record.name.data()) == 0);
    for (std::size_t k = 0; k < again.values.size(); ++k) {
        FUZZ_CHECK(std::bit_cast<std::uint32_t>(again.values[k]) == std::bit_cast<std::uint32_t>(record.values[k]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useSettingsBesideProgram("program_record");
    return 0;
}

// Input: twelve 4-byte values (missing bytes are zeros), one byte naming an
// extra parameter index the host may get wrong, then the name's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkRecordRoundTrip(data, size);

    static AutoComp* const plugin = new AutoComp(fuzz::quietHost);
    AEffect* effect = plugin->getAeffect();
    std::array<std::uint8_t, 4 * kNumParameters + 1> head{};
    std::memcpy(head.data(), data, size < head.size() ? size : head.size());
    const std::size_t nameStart = size < head.size() ? size : head.size();

    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    for (int k = 0; k < kNumParameters; ++k) {
        std::uint32_t bits;
        std::memcpy(&bits, head.data() + 4 * k, sizeof bits);
        effect->setParameter(effect, k, std::bit_cast<float>(bits));
    }
    const int strayIndex = static_cast<int>(static_cast<std::int8_t>(head.back()));
    if (strayIndex < 0 || strayIndex >= kNumParameters) {
        effect->setParameter(effect, strayIndex, 0.75f);
        FUZZ_CHECK(std::isfinite(effect->getParameter(effect, strayIndex)));
        for (const VstInt32 opcode : {effGetParamDisplay, effGetParamName, effGetParamLabel}) {
            std::array<char, kNameRoom> text;
            text.fill('\x7f');
            effect->dispatcher(effect, opcode, strayIndex, 0, text.data(), 0.0f);
            FUZZ_CHECK(text[0] == '\x7f' || fuzz::terminatedLength(text.data(), text.size()) < 24);
        }
        std::array<char, kNameRoom> indexed;
        indexed.fill('\x7f');
        FUZZ_CHECK(effect->dispatcher(effect, effGetProgramNameIndexed, strayIndex, 0, indexed.data(), 0.0f) == 0);
        FUZZ_CHECK(indexed[0] == '\x7f');
    }
    std::vector<char> name(data + nameStart, data + size);
    name.push_back(0);
    effect->dispatcher(effect, effSetProgramName, 0, 0, name.data(), 0.0f);

    const HostView view = readBack(effect);
    FUZZ_CHECK(view.name == cutToFit(name.data(), kVstMaxProgNameLen));
    checkAudioStaysFinite(effect);

    // The host restores what it saved.
    for (int k = 0; k < kNumParameters; ++k) {
        effect->setParameter(effect, k, view.values[std::size_t(k)]);
    }
    std::string saved = view.name;
    effect->dispatcher(effect, effSetProgramName, 0, 0, saved.data(), 0.0f);
    const HostView restored = readBack(effect);
    FUZZ_CHECK(restored.values == view.values);
    FUZZ_CHECK(restored.name == view.name);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    return 0;
}
