// The processor's side: IPluginBase, IComponent, IAudioProcessor, and the
// host's objects a processor reads and writes (streams, parameter changes).
#pragma once

#include "platform/vst3/base.h"

#include <cstddef>

namespace vst3 {

// Media types, bus directions and types, bus flags.
inline constexpr int32 kAudio = 0;
inline constexpr int32 kEvent = 1;
inline constexpr int32 kInput = 0;
inline constexpr int32 kOutput = 1;
inline constexpr int32 kMain = 0;
inline constexpr int32 kAux = 1;
inline constexpr uint32 kDefaultActive = 1;

inline constexpr SpeakerArrangement kSpeakerEmpty = 0;
inline constexpr SpeakerArrangement kSpeakerMono = SpeakerArrangement{1} << 19;
inline constexpr SpeakerArrangement kSpeakerStereo = 0x3;

inline constexpr int32 kSample32 = 0;
inline constexpr int32 kSample64 = 1;
inline constexpr int32 kRealtime = 0;
inline constexpr int32 kPrefetch = 1;
inline constexpr int32 kOffline = 2;
inline constexpr uint32 kNoTail = 0;

inline constexpr int32 kIBSeekSet = 0;
inline constexpr int32 kIBSeekCur = 1;
inline constexpr int32 kIBSeekEnd = 2;

struct BusInfo {
    int32 mediaType;
    int32 direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};

struct RoutingInfo {
    int32 mediaType;
    int32 busIndex;
    int32 channel;
};

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    // float** for 32-bit samples, double** for 64-bit ones.
    void** channelBuffers;
};

class IParameterChanges;
class IEventList;
struct ProcessContext;

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers) == 16);
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, inputParameterChanges) == 40 && offsetof(ProcessData, processContext) == 72);

class IBStream : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL read(void* buffer, int32 bytes, int32* bytesRead) = 0;
    virtual tresult QUORVAL_VST3_CALL write(void* buffer, int32 bytes, int32* bytesWritten) = 0;
    virtual tresult QUORVAL_VST3_CALL seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult QUORVAL_VST3_CALL tell(int64* position) = 0;

protected:
    ~IBStream() = default;
};

class IParamValueQueue : public FUnknown {
public:
    virtual ParamID QUORVAL_VST3_CALL getParameterId() = 0;
    virtual int32 QUORVAL_VST3_CALL getPointCount() = 0;
    virtual tresult QUORVAL_VST3_CALL getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
    virtual tresult QUORVAL_VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    virtual int32 QUORVAL_VST3_CALL getParameterCount() = 0;
    virtual IParamValueQueue* QUORVAL_VST3_CALL getParameterData(int32 index) = 0;
    virtual IParamValueQueue* QUORVAL_VST3_CALL addParameterData(const ParamID* id, int32* index) = 0;

protected:
    ~IParameterChanges() = default;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL initialize(FUnknown* context) = 0;
    virtual tresult QUORVAL_VST3_CALL terminate() = 0;

protected:
    ~IPluginBase() = default;
};

class IComponent : public IPluginBase {
public:
    virtual tresult QUORVAL_VST3_CALL getControllerClassId(Uid* classId) = 0;
    virtual tresult QUORVAL_VST3_CALL setIoMode(int32 mode) = 0;
    virtual int32 QUORVAL_VST3_CALL getBusCount(int32 type, int32 direction) = 0;
    virtual tresult QUORVAL_VST3_CALL getBusInfo(int32 type, int32 direction, int32 index, BusInfo* bus) = 0;
    virtual tresult QUORVAL_VST3_CALL getRoutingInfo(RoutingInfo* in, RoutingInfo* out) = 0;
    virtual tresult QUORVAL_VST3_CALL activateBus(int32 type, int32 direction, int32 index, TBool state) = 0;
    virtual tresult QUORVAL_VST3_CALL setActive(TBool state) = 0;
    virtual tresult QUORVAL_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult QUORVAL_VST3_CALL getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                         SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult QUORVAL_VST3_CALL getBusArrangement(int32 direction, int32 index,
                                                        SpeakerArrangement* arrangement) = 0;
    virtual tresult QUORVAL_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 QUORVAL_VST3_CALL getLatencySamples() = 0;
    virtual tresult QUORVAL_VST3_CALL setupProcessing(ProcessSetup* setup) = 0;
    virtual tresult QUORVAL_VST3_CALL setProcessing(TBool state) = 0;
    virtual tresult QUORVAL_VST3_CALL process(ProcessData* data) = 0;
    virtual uint32 QUORVAL_VST3_CALL getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
    virtual uint32 QUORVAL_VST3_CALL getProcessContextRequirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};

inline constexpr Uid kIPluginBaseIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Uid kIProcessContextRequirementsIid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
inline constexpr Uid kIBStreamIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Uid kIParameterChangesIid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Uid kIParamValueQueueIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

}  // namespace vst3
