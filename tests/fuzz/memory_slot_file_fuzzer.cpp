// A memory slot's file holding any bytes, recalled into a running effect:
// the parameters stay in [0, 1], the name within 24 bytes; a value the
// file does not carry as 4 finite binary bytes keeps the parameter as it
// was, and a missing or oversized name keeps the name. Stored again and
// recalled, the slot gives the same sound. The same bytes as the preferences' file give
// finite preferences or the fallback.
#include "platform/os/preferences.h"
#include "platform/os/settings_text.h"
#include "platform/os/utf8_text.h"
#include "plugin/autocomp.h"
#include "tests/fuzz/fuzz_support.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace quorval;

namespace {

std::string settingsFolder;

struct Sound {
    std::array<float, kNumParameters> values{};
    std::string name;
    bool operator==(const Sound&) const = default;
};

Sound soundOf(AutoComp& effect) {
    Sound sound;
    for (int k = 0; k < kNumParameters; ++k) {
        sound.values[std::size_t(k)] = effect.getParameter(k);
        FUZZ_CHECK(sound.values[std::size_t(k)] >= 0.0f && sound.values[std::size_t(k)] <= 1.0f);
    }
    std::array<char, 256> name;
    name.fill('\x7f');
    effect.getProgramName(name.data());
    const std::size_t length = fuzz::terminatedLength(name.data(), name.size());
    FUZZ_CHECK(length <= CProgram::kNameLength);
    sound.name.assign(name.data(), length);
    return sound;
}

// False when the disk takes no more.
bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return out.good();
}

const SettingsValue* find(const std::vector<SettingsValue>& values, const std::string& name) {
    for (const SettingsValue& value : values) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string valueName(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "param%3d", index);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settingsFolder = fuzz::useSettingsBesideProgram("memory_slot_file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AutoComp* const effect = new AutoComp(fuzz::quietHost);
    effect->selectProgram(0);
    for (int k = 0; k < kNumParameters; ++k) {
        effect->setParameter(k, 0.5f);
    }
    effect->setCurrentProgramName("before");
    const Sound before = soundOf(*effect);

    if (!writeFile(settingsFolder + "/" + kMemoAKey, data, size)) {
        return 0;
    }
    effect->recallMemoA();
    const Sound recalled = soundOf(*effect);

    const std::string_view text = fuzz::textOf(data, size);
    const std::optional<std::vector<SettingsValue>> parsed =
        text.size() <= 64 * 1024 ? parseSettings(text) : std::nullopt;
    if (!parsed) {
        FUZZ_CHECK(recalled == before);
    } else {
        for (int k = 0; k < kNumParameters; ++k) {
            const SettingsValue* value = find(*parsed, valueName(k));
            float number = 0.0f;
            const bool usable = value != nullptr && value->type == SettingsValueType::binary &&
                                value->data.size() == sizeof number &&
                                (std::memcpy(&number, value->data.data(), sizeof number), std::isfinite(number));
            const float expected = !usable         ? before.values[std::size_t(k)]
                                   : number < 0.0f ? 0.0f
                                   : number > 1.0f ? 1.0f
                                                   : number;
            FUZZ_CHECK(recalled.values[std::size_t(k)] == expected);
        }
        const SettingsValue* name = find(*parsed, "name");
        const std::size_t stored = name == nullptr ? 0 : name->data.size() + (name->type == SettingsValueType::text);
        if (name == nullptr || stored > 64) {
            FUZZ_CHECK(recalled.name == before.name);
        } else {
            FUZZ_CHECK(recalled.name == cutToFit(name->data.c_str(), CProgram::kNameLength));
        }
    }

    const std::string slotFile = settingsFolder + "/" + kMemoAKey;
    std::remove(slotFile.c_str());
    effect->storeMemoA();
    if (!std::ifstream(slotFile) && !fuzz::folderTakesWrites(settingsFolder)) {
        return 0;  // the disk is full: nothing to recall
    }
    effect->setParameter(0, recalled.values[0] > 0.5f ? 0.0f : 1.0f);
    effect->setCurrentProgramName("changed");
    effect->recallMemoA();
    FUZZ_CHECK(soundOf(*effect) == recalled);

    if (!writeFile(settingsFolder + "/" + kPreferencesKey, data, size)) {
        return 0;
    }
    for (const char* preference : {"VUreference", "VUtimeConst", "PPMrelease", "PPMhold"}) {
        FUZZ_CHECK(std::isfinite(readPreference(preference, -1000.0f)));
    }
    return 0;
}
