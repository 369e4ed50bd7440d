// What a host may ask about a parameter beyond its texts: Process and Ratio
// move in whole steps, so hosts draw them as stepped controls and step them
// one position at a time; the five parameters in use carry a short name for
// narrow displays. The spare parameters have nothing to tell.
#include "plugin/autocomp.h"
#include "plugin/parameters.h"

using namespace quorval;

namespace {

struct ParameterTraits {
    int index;
    const char* shortName;  // fits VstParameterProperties.shortLabel with its terminator
    int lastStep;           // the highest whole step (the lowest is 0); 0 for a continuous control
};

// Process has the positions Off, Clear and Valve; Ratio the seven steps 1.2:1 to 10:1.
constexpr ParameterTraits kTraits[] = {
    {kProcess, "Process", 2},  {kRatio, "Ratio", 6},   {kTime, "Time", 0},
    {kCompression, "Comp", 0}, {kOutput, "Output", 0},
};

}  // namespace

bool AutoComp::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
    for (const ParameterTraits& traits : kTraits) {
        if (traits.index != index) {
            continue;
        }
        // The record is ours to fill once we answer for it: nothing of what
        // the host left in it stays behind.
        *properties = VstParameterProperties{};
        vstCopyString(properties->label, parameterName(index), static_cast<int>(sizeof properties->label) - 1);
        vstCopyString(properties->shortLabel, traits.shortName, static_cast<int>(sizeof properties->shortLabel) - 1);
        if (traits.lastStep > 0) {
            properties->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
            properties->minInteger = 0;
            properties->maxInteger = traits.lastStep;
            properties->stepInteger = 1;
            properties->largeStepInteger = 1;
        }
        return true;
    }
    return false;
}
