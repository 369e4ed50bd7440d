// The four meter preferences. Each lives in the settings store; reading one
// that is absent (-1000, the value that stands for "could not be read")
// stores its default, so after the first instance all four exist.
#include "plugin/autocomp.h"

#include "platform/os/preferences.h"

using namespace quorval;

namespace {

constexpr float kAbsent = -1000.0f;

float readOrCreate(const char* name, float fallback) {
    const float value = readPreference(name, kAbsent);
    if (value == kAbsent) {
        writePreference(name, fallback);
        return fallback;
    }
    return value;
}

}  // namespace

float AutoComp::getVUreference() { return readOrCreate("VUreference", -14.0f); }

float AutoComp::getVUtimeConst() { return readOrCreate("VUtimeConst", 0.6f); }

float AutoComp::getPPMrelease() { return readOrCreate("PPMrelease", 0.6f); }

float AutoComp::getPPMhold() { return readOrCreate("PPMhold", 1.0f); }

void AutoComp::setVUreference(float value) { writePreference("VUreference", value); }

void AutoComp::setVUtimeConst(float value) { writePreference("VUtimeConst", value); }

void AutoComp::setPPMrelease(float value) { writePreference("PPMrelease", value); }

void AutoComp::setPPMhold(float value) { writePreference("PPMhold", value); }
