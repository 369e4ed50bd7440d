// What a user types after --param and --value, looked up against the
// plug-in's own display texts. Every answer is a normalised value in [0, 1]
// (for a display text, one that shows that text) or a HostError with its
// message; the parameter is left as it was either way.
#include "plugin/autocomp.h"
#include "tools/host/host_error.h"
#include "tools/host/parameter_text_lookup.h"
#include "tools/host/plugin_instance.h"
#include "tools/host/text_matching.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>

using namespace quorval;

namespace {

// The effect linked in, as quorval-jack hosts it: the same display texts as
// the plug-in file's, with its code under the sanitizers and coverage.
AEffect* linkedEntry(audioMasterCallback audioMaster) {
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    return (new AutoComp(audioMaster))->getAeffect();
}

PluginInstance& plugin() {
    static PluginInstance* const instance =
        new PluginInstance(std::make_shared<PluginModule>(&linkedEntry, "KRV Quorval"));
    return *instance;
}

bool isNormalised(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useSettingsBesideProgram("parameter_text");
    plugin();
    return 0;
}

// Input: one byte choosing the lookup and the parameter, then the typed text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    PluginInstance& instance = plugin();
    const int index = (data[0] & 0x3f) % instance.numParams();
    const int lookup = data[0] >> 6;
    const std::string_view text = fuzz::textOf(data + 1, size - 1);
    const float before = instance.getParameter(index);
    try {
        switch (lookup) {
            case 0: FUZZ_CHECK(isNormalised(parameterValueFromText(instance, index, text))); break;
            case 1: {
                const DisplayChoice choice = parameterValueFromDisplay(instance, index, text);
                FUZZ_CHECK(isNormalised(choice.value));
                instance.setParameter(index, choice.value);
                FUZZ_CHECK(sameTextIgnoringCase(choice.shown, instance.parameterDisplay(index)));
                instance.setParameter(index, before);
                break;
            }
            case 2: FUZZ_CHECK(isNormalised(parameterValueFromNormalised(instance, index, text))); break;
            default: {
                const int found = findParameterByName(instance, text);
                FUZZ_CHECK(found >= 0 && found < instance.numParams());
                FUZZ_CHECK(sameTextIgnoringCase(text, instance.parameterName(found)));
                break;
            }
        }
    } catch (const HostError& error) {
        FUZZ_CHECK(error.what()[0] != 0);
    }
    FUZZ_CHECK(instance.getParameter(index) == before);
    return 0;
}
