// The memory slots A and B: the current sound (12 parameter values and the
// selected program's name) kept in the settings store, shared by every
// instance and outliving the host.
#include "presets/cpreset_system_effect.h"

#include "platform/os/settings_store.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace quorval;

namespace {

static_assert(std::endian::native == std::endian::little,
              "slots hold little-endian floats; a big-endian build must swap bytes");

// "param" followed by the index right-aligned in three characters.
struct ParameterValueName {
    explicit ParameterValueName(int index) { std::snprintf(text, sizeof text, "param%3d", index); }
    char text[16];
};

// Room for a name; one that does not fit is not ours.
constexpr std::size_t kNameBufferSize = 64;

void storeSlot(CPresetSystemEffect& effect, const char* slot) {
    const std::unique_ptr<SettingsKey> key = settingsStore().openForWriting(slot);
    if (!key) {
        return;
    }
    // A failed single write is ignored, as the slot is best effort.
    for (int i = 0; i < kNumParameters; ++i) {
        const float value = effect.getParameter(i);
        key->write(ParameterValueName(i).text, SettingsValueType::binary, &value, sizeof value);
    }
    if (const CProgram* program = effect.getProgramAt(effect.getCurrentProgramIndex())) {
        char name[CProgram::kNameLength + 1];
        program->getName(name);
        key->write("name", SettingsValueType::text, name, std::strlen(name) + 1);
    }
    key->commit();
}

void recallSlot(CPresetSystemEffect& effect, const char* slot) {
    const std::unique_ptr<SettingsKey> key = settingsStore().openForReading(slot);
    if (!key) {
        return;
    }
    // A value that is missing, stored as text or not 4 bytes long is
    // skipped, and so is one that is not a finite number: the parameter
    // keeps what it has, as everywhere.
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterValueName valueName(i);
        unsigned char bytes[sizeof(float)];
        if (key->typeOf(valueName.text) != SettingsValueType::binary ||
            key->read(valueName.text, bytes, sizeof bytes) != sizeof bytes) {
            continue;
        }
        float value;
        std::memcpy(&value, bytes, sizeof value);
        if (std::isfinite(value)) {
            effect.setParameterAutomated(i, storableParameterValue(value, effect.getParameter(i)));
        }
    }
    // A name that is missing or does not fit keeps the current one.
    char name[kNameBufferSize + 1];
    const std::optional<std::size_t> length = key->read("name", name, kNameBufferSize);
    if (length) {
        name[*length] = 0;
        effect.setCurrentProgramName(name);
    }
    effect.updateDisplay();
}

}  // namespace

void CPresetSystemEffect::storeMemoA() { storeSlot(*this, kMemoAKey); }

void CPresetSystemEffect::storeMemoB() { storeSlot(*this, kMemoBKey); }

void CPresetSystemEffect::recallMemoA() { recallSlot(*this, kMemoAKey); }

void CPresetSystemEffect::recallMemoB() { recallSlot(*this, kMemoBKey); }
