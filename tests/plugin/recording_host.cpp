#include "tests/plugin/recording_host.h"

RecordingHost* RecordingHost::current = nullptr;

VstIntPtr RecordingHost::callback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* /*ptr*/,
                                  float opt) {
    RecordingHost* host = current;
    if (host == nullptr) {
        return 0;
    }
    if (opcode != audioMasterPinConnected) {
        host->calls.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion: return host->version;
        case audioMasterPinConnected: {
            // Hosts answer 0 for a connected pin.
            const bool connected = value == 0 ? host->secondInputConnected : host->secondOutputConnected;
            return index == 1 && !connected ? 1 : 0;
        }
        case audioMasterSizeWindow: return host->resizesItsWindow ? 1 : 0;
        default: return 0;
    }
}

std::vector<HostCall> RecordingHost::notifications() const {
    std::vector<HostCall> result;
    for (const HostCall& call : calls) {
        if (call.opcode != audioMasterVersion) {
            result.push_back(call);
        }
    }
    return result;
}
