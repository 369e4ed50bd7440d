// The audio effect class: IComponent and IAudioProcessor over the engine.
// Parameter changes are applied at their sample offsets by splitting the
// block there; the bypass crossfades; the gain reduction goes out as a
// read-only parameter. process() allocates nothing, takes no lock and makes
// no system call; setupProcessing and setActive do the engine's setup.
#pragma once

#include "dsp/engine/opto_compressor.h"
#include "platform/vst3/component.h"
#include "platform/vst3/connection.h"
#include "vst3/program_table.h"
#include "vst3/saved_state.h"

#include <array>
#include <atomic>

namespace quorval::vst3 {

class Processor final : public ::vst3::IComponent, public ::vst3::IAudioProcessor, public ::vst3::IConnectionPoint {
public:
    Processor();

    // FUnknown
    ::vst3::tresult QUORVAL_VST3_CALL queryInterface(const ::vst3::Uid* iid, void** object) override;
    ::vst3::uint32 QUORVAL_VST3_CALL addRef() override;
    ::vst3::uint32 QUORVAL_VST3_CALL release() override;

    // IPluginBase
    ::vst3::tresult QUORVAL_VST3_CALL initialize(::vst3::FUnknown* context) override;
    ::vst3::tresult QUORVAL_VST3_CALL terminate() override;

    // IComponent
    ::vst3::tresult QUORVAL_VST3_CALL getControllerClassId(::vst3::Uid* classId) override;
    ::vst3::tresult QUORVAL_VST3_CALL setIoMode(::vst3::int32 mode) override;
    ::vst3::int32 QUORVAL_VST3_CALL getBusCount(::vst3::int32 type, ::vst3::int32 direction) override;
    ::vst3::tresult QUORVAL_VST3_CALL getBusInfo(::vst3::int32 type, ::vst3::int32 direction, ::vst3::int32 index,
                                                 ::vst3::BusInfo* bus) override;
    ::vst3::tresult QUORVAL_VST3_CALL getRoutingInfo(::vst3::RoutingInfo* in, ::vst3::RoutingInfo* out) override;
    ::vst3::tresult QUORVAL_VST3_CALL activateBus(::vst3::int32 type, ::vst3::int32 direction, ::vst3::int32 index,
                                                  ::vst3::TBool state) override;
    ::vst3::tresult QUORVAL_VST3_CALL setActive(::vst3::TBool state) override;
    ::vst3::tresult QUORVAL_VST3_CALL setState(::vst3::IBStream* state) override;
    ::vst3::tresult QUORVAL_VST3_CALL getState(::vst3::IBStream* state) override;

    // IAudioProcessor
    ::vst3::tresult QUORVAL_VST3_CALL setBusArrangements(::vst3::SpeakerArrangement* inputs, ::vst3::int32 numIns,
                                                         ::vst3::SpeakerArrangement* outputs,
                                                         ::vst3::int32 numOuts) override;
    ::vst3::tresult QUORVAL_VST3_CALL getBusArrangement(::vst3::int32 direction, ::vst3::int32 index,
                                                        ::vst3::SpeakerArrangement* arrangement) override;
    ::vst3::tresult QUORVAL_VST3_CALL canProcessSampleSize(::vst3::int32 symbolicSampleSize) override;
    ::vst3::uint32 QUORVAL_VST3_CALL getLatencySamples() override { return 0; }
    ::vst3::tresult QUORVAL_VST3_CALL setupProcessing(::vst3::ProcessSetup* setup) override;
    ::vst3::tresult QUORVAL_VST3_CALL setProcessing(::vst3::TBool state) override;
    ::vst3::tresult QUORVAL_VST3_CALL process(::vst3::ProcessData* data) override;
    ::vst3::uint32 QUORVAL_VST3_CALL getTailSamples() override { return ::vst3::kNoTail; }

    // IConnectionPoint: the controller's program table arrives here (the
    // host's user-interface thread); nothing is sent back.
    ::vst3::tresult QUORVAL_VST3_CALL connect(::vst3::IConnectionPoint* other) override;
    ::vst3::tresult QUORVAL_VST3_CALL disconnect(::vst3::IConnectionPoint* other) override;
    ::vst3::tresult QUORVAL_VST3_CALL notify(::vst3::IMessage* message) override;

    // The bypass crossfade's length.
    static constexpr double kBypassFadeSeconds = 0.01;

private:
    ~Processor() = default;

    // One of the twelve stored values (clamped), to the engine and the table.
    void setValue(int index, float value);
    void selectProgram(int program);
    void applyChange(::vst3::ParamID id, double value);
    SavedState currentState();

    // The host's queues for one block, read point by point.
    struct QueueCursor {
        ::vst3::IParamValueQueue* queue;
        ::vst3::ParamID id;
        ::vst3::int32 count;
        ::vst3::int32 next;
        ::vst3::int32 offset;  // of point `next`
        double value;
    };
    static constexpr int kMaxQueues = 16;
    int gatherQueues(::vst3::IParameterChanges* changes, std::array<QueueCursor, kMaxQueues>& cursors);
    // Applies every point at or before `position`; returns the next point's offset, or `end`.
    ::vst3::int32 applyDue(std::array<QueueCursor, kMaxQueues>& cursors, int count, ::vst3::int32 position,
                           ::vst3::int32 end);

    template <typename Sample>
    void render(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames);
    template <typename Sample>
    bool processAudio(::vst3::ProcessData& data, std::array<QueueCursor, kMaxQueues>& cursors, int queues,
                      bool stereoBus);
    void reportChanges(::vst3::ProcessData& data, ::vst3::int32 lastOffset);

    ::vst3::ReferenceCount references;
    OptoCompressor engine;
    ProgramTable programs;
    std::array<std::atomic<float>, kNumParameters> values{};
    std::atomic<bool> bypass{false};

    // Set by the host's calls while processing is off, read by process().
    std::atomic<bool> stereo{true};
    std::atomic<bool> inputBusActive{true};
    std::atomic<bool> outputBusActive{true};
    std::atomic<int> fadeSamples{441};    // the crossfade's length at the current rate
    std::atomic<bool> restartFade{true};  // a new start: the crossfade stands at the bypass
    double sampleRate = 44100.0;          // the host's calls only
    bool active = false;                  // the host's calls only

    // The audio thread's own.
    int fadeLength = 441;
    int fadePosition = 441;  // 0 fully bypassed .. fadeLength fully processed
    // Values the block must report to the host: the program's after a
    // program change (bit per index), and the gain reduction when it moved.
    std::uint32_t reportMask = 0;
    ::vst3::int32 currentOffset = 0;  // of the change being applied
    ::vst3::int32 programOffset = 0;  // of the last program change
    double reportedReduction = -1.0;
};

}  // namespace quorval::vst3
