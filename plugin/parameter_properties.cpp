// What a host may ask about a parameter beyond its texts, read from the
// parameter table: stepped parameters move in whole steps, so hosts draw
// them as stepped controls and step them one position at a time; the
// parameters in use carry a short name for narrow displays. The spare
// parameters have nothing to tell and may not be automated.
#include "plugin/autocomp.h"

using namespace quorval;

bool AutoComp::canParameterBeAutomated(VstInt32 index) {
    const ParameterDescription* parameter = parameterAt(index);
    return parameter != nullptr && parameter->automatable;
}

bool AutoComp::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
    const ParameterDescription* parameter = parameterAt(index);
    if (parameter == nullptr || !parameter->automatable || properties == nullptr) {
        return false;
    }
    // The record is ours to fill once we answer for it: nothing of what the
    // host left in it stays behind.
    *properties = VstParameterProperties{};
    vstCopyString(properties->label, parameter->name, static_cast<int>(sizeof properties->label) - 1);
    vstCopyString(properties->shortLabel, parameter->shortName, static_cast<int>(sizeof properties->shortLabel) - 1);
    if (parameter->kind == ParameterKind::stepped) {
        properties->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        properties->minInteger = 0;
        properties->maxInteger = parameter->displaySteps - 1;
        properties->stepInteger = 1;
        properties->largeStepInteger = 1;
    }
    return true;
}
