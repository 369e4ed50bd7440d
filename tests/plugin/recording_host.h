// A host callback that answers like a VST 2.4 host and records every call,
// so tests can check what the plug-in told its host and in which order.
#pragma once

#include "platform/vst/aeffect.h"

#include <vector>

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

struct RecordingHost {
    VstIntPtr version = 2400;
    bool secondInputConnected = true;
    bool secondOutputConnected = true;
    bool resizesItsWindow = true;  // the answer to audioMasterSizeWindow
    std::vector<HostCall> calls;

    // The callback finds its host through this pointer; one host at a time.
    static RecordingHost* current;
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    RecordingHost() { current = this; }
    ~RecordingHost() { current = nullptr; }

    // Calls other than the pin queries each processing block makes.
    std::vector<HostCall> notifications() const;
};
