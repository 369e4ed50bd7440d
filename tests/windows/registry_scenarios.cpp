#include "tests/windows/registry_scenarios.h"

#if defined(_WIN32)
#include "presets/cpreset_system_effect.h"
#include "tests/windows/host_checks.h"
#include "tests/support/raw_registry.h"

#include <windows.h>

#include <array>
#include <cstring>
#endif

namespace host {

#if defined(_WIN32)
namespace {

const char kProduct[] = "SOFTWARE\\Velmoraworks\\KRVQV1";

using Value = RawRegistryValue;

std::string keyPath(const char* key) { return std::string(kProduct) + "\\" + key; }

Value readValue(HKEY hive, const char* key, const char* name) { return readRawRegistryValue(hive, keyPath(key), name); }

// Creates the key if it is missing, then writes one value. The size is in bytes and, for REG_SZ,
// has to include the terminator.
void setValue(HKEY hive, const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    check(RegCreateKeyExA(hive, keyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened,
                          nullptr) == ERROR_SUCCESS,
          std::string("create ") + key);
    if (opened != nullptr) {
        RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(opened);
    }
}

void setFloat(HKEY hive, const char* key, const char* name, float value) {
    setValue(hive, key, name, REG_BINARY, &value, sizeof value);
}

// The checks stop at the first failure, so the memcpy below has exactly four bytes to read and a
// missing value gives one failure line, not three. The comparison is exact, which suits floats
// stored as raw bytes.
void checkFloat(HKEY hive, const char* key, const char* name, float expected) {
    const Value value = readValue(hive, key, name);
    const std::string what = std::string(key) + "\\" + name;
    if (!check(value.found, what + " exists") || !check(value.type == REG_BINARY, what + " is REG_BINARY") ||
        !check(value.data.size() == 4, what + " has 4 bytes")) {
        return;
    }
    float stored;
    std::memcpy(&stored, value.data.data(), 4);
    check(stored == expected, what + " is " + std::to_string(expected) + ", found " + std::to_string(stored));
}

// Deletes the whole tree above the product key, in the user's and the machine's hive, so anything
// else kept there goes too. A tree that does not exist makes the call return an error, which is of
// no interest here.
void clearAll() {
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        RegDeleteTreeA(hive, "SOFTWARE\\Velmoraworks");
    }
}

// The preset bar's memory buttons are not reachable through the VST
// interface; the host calls the same operations they call, on the effect
// object the record points at (our own headers, the same compiler).
CPresetSystemEffect* presetSystem(AEffect* effect) {
    // A void pointer has to be cast to the type it was made from; the second cast then steps down
    // to the derived class and lets the compiler adjust the address.
    return static_cast<CPresetSystemEffect*>(static_cast<AudioEffect*>(effect->object));
}

// Used by both store and recall, which run as separate processes, so one table keeps the written
// and the expected values the same.
const std::array<float, 12> kSound = {0.5f, 0.11f, 1.0f, 0.22f, 0.8f, 0.65f, 0.4f, 0.33f, 0.0f, 1.0f, 0.44f, 0.9f};

// Creating and closing one effect on an empty registry must be enough to write the defaults. If
// creation fails, the checks below report the values as missing.
void fresh(const PluginLibrary& library) {
    clearAll();
    closeEffect(library.create());
    checkFloat(HKEY_CURRENT_USER, "Preferences", "VUreference", -14.0f);
    checkFloat(HKEY_CURRENT_USER, "Preferences", "VUtimeConst", 0.6f);
    checkFloat(HKEY_CURRENT_USER, "Preferences", "PPMrelease", 0.6f);
    checkFloat(HKEY_CURRENT_USER, "Preferences", "PPMhold", 1.0f);
    check(!readValue(HKEY_LOCAL_MACHINE, "Preferences", "PPMhold").found, "nothing written to the machine hive");
}

void minusThousand(const PluginLibrary& library) {
    clearAll();
    setFloat(HKEY_CURRENT_USER, "Preferences", "VUreference", -1000.0f);
    setFloat(HKEY_CURRENT_USER, "Preferences", "PPMhold", 0.25f);
    closeEffect(library.create());
    checkFloat(HKEY_CURRENT_USER, "Preferences", "VUreference", -14.0f);
    checkFloat(HKEY_CURRENT_USER, "Preferences", "PPMhold", 0.25f);
    checkFloat(HKEY_CURRENT_USER, "Preferences", "PPMrelease", 0.6f);
}

void store(const PluginLibrary& library) {
    clearAll();
    AEffect* effect = library.create();
    if (!check(effect != nullptr, "effect created")) {
        return;
    }
    for (int i = 0; i < 12; ++i) {
        effect->setParameter(effect, i, kSound[static_cast<std::size_t>(i)]);
    }
    char name[] = "Carried over";
    dispatch(effect, effSetProgramName, 0, 0, name);
    presetSystem(effect)->storeMemoA();
    closeEffect(effect);
    checkFloat(HKEY_CURRENT_USER, "MemoA", "param  0", kSound[0]);
    // The number in a value name is padded to three places: 0 gives two spaces more than the
    // separator, 11 gives one.
    checkFloat(HKEY_CURRENT_USER, "MemoA", "param 11", kSound[11]);
    const Value stored = readValue(HKEY_CURRENT_USER, "MemoA", "name");
    // The data keeps the terminator: 12 characters and the zero byte make 13.
    check(stored.type == REG_SZ && stored.data == std::string("Carried over", 13), "name as REG_SZ, length + 1");
}

// Recalls a slot in a new instance and checks it brought back `sound`.
void recallInto(const PluginLibrary& library, const char* slot, const std::array<float, 12>& sound,
                const std::string& name) {
    AEffect* effect = library.create();
    if (!check(effect != nullptr, "effect created")) {
        return;
    }
    // Drops whatever creation reported, so the counts below belong to the recall alone.
    hostLog().clear();
    if (std::strcmp(slot, "MemoA") == 0) {
        presetSystem(effect)->recallMemoA();
    } else {
        presetSystem(effect)->recallMemoB();
    }
    for (int i = 0; i < 12; ++i) {
        check(effect->getParameter(effect, i) == sound[static_cast<std::size_t>(i)],
              std::string(slot) + " parameter " + std::to_string(i));
    }
    check(dispatchText(effect, effGetProgramName) == name, std::string(slot) + " name " + name);
    check(hostLog().automatedIndices.size() == 12, "twelve automation calls");
    check(hostLog().displayUpdates == 1, "one display refresh");
    check(hostLog().editGestures == 0, "no begin or end edit");
    closeEffect(effect);
}

void machine(const PluginLibrary& library) {
    clearAll();
    std::array<float, 12> old{};
    for (int i = 0; i < 12; ++i) {
        // Sixteenths are exact in a float (5 gives 0.3125), and each parameter gets a different
        // value, so swapped parameters would show.
        old[static_cast<std::size_t>(i)] = static_cast<float>(i) / 16.0f;
        char valueName[16];
        std::snprintf(valueName, sizeof valueName, "param%3d", i);
        setFloat(HKEY_LOCAL_MACHINE, "MemoB", valueName, old[static_cast<std::size_t>(i)]);
    }
    // 13 characters plus the terminator. With the user's hive empty, the recall has to find the
    // slot in the machine's hive.
    setValue(HKEY_LOCAL_MACHINE, "MemoB", "name", REG_SZ, "Older install", 14);
    recallInto(library, "MemoB", old, "Older install");

    // Storing goes to the user's hive and leaves the machine's alone.
    AEffect* effect = library.create();
    if (!check(effect != nullptr, "effect created")) {
        return;
    }
    // 0.875 differs from the 0.3125 in the machine's hive, so the two checks at the end can tell
    // which hive was written.
    effect->setParameter(effect, 5, 0.875f);
    presetSystem(effect)->storeMemoB();
    closeEffect(effect);
    checkFloat(HKEY_CURRENT_USER, "MemoB", "param  5", 0.875f);
    checkFloat(HKEY_LOCAL_MACHINE, "MemoB", "param  5", old[5]);
}

}  // namespace

// Returns true once the command is known, even if checks failed; failures are counted separately.
// False lets the caller try another runner.
bool runRegistryScenario(const std::string& command, const PluginLibrary& library) {
    if (command == "fresh") {
        fresh(library);
    } else if (command == "minus1000") {
        minusThousand(library);
    } else if (command == "store") {
        store(library);
    } else if (command == "recall") {
        // A second process: only the registry connects it to "store".
        recallInto(library, "MemoA", kSound, "Carried over");
    } else if (command == "machine") {
        machine(library);
    } else {
        return false;
    }
    return true;
}

#else

bool runRegistryScenario(const std::string& /*command*/, const PluginLibrary& /*library*/) { return false; }

#endif

}  // namespace host
