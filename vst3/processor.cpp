#include "vst3/processor.h"

#include "platform/vst3/wide_text.h"
#include "vst3/class_ids.h"
#include "vst3/parameter_list.h"
#include "vst3/program_message.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorval::vst3 {

using namespace ::vst3;

namespace {
constexpr std::uint32_t kInUseMask =
    (1u << kProcessId) | (1u << kRatioId) | (1u << kTimeId) | (1u << kCompressionId) | (1u << kOutputId);
// A change of the reported reduction below this is not sent.
constexpr double kReductionReportStep = 1e-4;
}  // namespace

Processor::Processor() {
    for (int i = 0; i < kNumParameters; ++i) {
        setValue(i, programs.program(0).getParameter(i));
    }
    engine.suspend();
}

tresult Processor::queryInterface(const Uid* iid, void** object) {
    IComponent* const component = this;
    return answerQuery(iid, object, *component,
                       {{kFUnknownIid, component},
                        {kIPluginBaseIid, component},
                        {kIComponentIid, component},
                        {kIAudioProcessorIid, static_cast<IAudioProcessor*>(this)},
                        {kIConnectionPointIid, static_cast<IConnectionPoint*>(this)}});
}

uint32 Processor::addRef() { return references.add(); }

uint32 Processor::release() {
    return references.release([this] { delete this; });
}

tresult Processor::initialize(FUnknown* /*context*/) { return kResultOk; }

tresult Processor::terminate() { return kResultOk; }

tresult Processor::getControllerClassId(Uid* classId) {
    if (classId == nullptr) {
        return kInvalidArgument;
    }
    *classId = kControllerClassId;
    return kResultOk;
}

tresult Processor::setIoMode(int32 /*mode*/) { return kNotImplemented; }

int32 Processor::getBusCount(int32 type, int32 direction) {
    return type == kAudio && (direction == ::vst3::kInput || direction == ::vst3::kOutput) ? 1 : 0;
}

tresult Processor::getBusInfo(int32 type, int32 direction, int32 index, BusInfo* bus) {
    if (bus == nullptr || type != kAudio || index != 0 ||
        (direction != ::vst3::kInput && direction != ::vst3::kOutput)) {
        return kInvalidArgument;
    }
    *bus = {};
    bus->mediaType = kAudio;
    bus->direction = direction;
    bus->channelCount = stereo.load(std::memory_order_relaxed) ? 2 : 1;
    copyToWide(direction == ::vst3::kInput ? "Input" : "Output", bus->name, 128);
    bus->busType = kMain;
    bus->flags = kDefaultActive;
    return kResultOk;
}

tresult Processor::getRoutingInfo(RoutingInfo* /*in*/, RoutingInfo* /*out*/) { return kNotImplemented; }

tresult Processor::activateBus(int32 type, int32 direction, int32 index, TBool state) {
    if (type != kAudio || index != 0 || (direction != ::vst3::kInput && direction != ::vst3::kOutput)) {
        return kInvalidArgument;
    }
    (direction == ::vst3::kInput ? inputBusActive : outputBusActive).store(state != 0, std::memory_order_relaxed);
    return kResultOk;
}

tresult Processor::setActive(TBool state) {
    if (state != 0) {
        // A new start forgets the signal heard before.
        engine.suspend();
        engine.resume(sampleRate);
        restartFade.store(true, std::memory_order_relaxed);
    } else {
        engine.suspend();
    }
    active = state != 0;
    return kResultOk;
}

void Processor::setValue(int index, float value) {
    if (index < 0 || index >= kNumParameters || !std::isfinite(value)) {
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    applyToEngine(engine, index, value);
    programs.writeThrough(index, value);
}

void Processor::selectProgram(int program) {
    ProgramTable::Values chosen{};
    if (!programs.select(program, chosen, true)) {
        return;
    }
    for (int i = 0; i < kNumParameters; ++i) {
        values[static_cast<std::size_t>(i)].store(chosen[static_cast<std::size_t>(i)], std::memory_order_relaxed);
        applyToEngine(engine, i, chosen[static_cast<std::size_t>(i)]);
    }
    reportMask |= kInUseMask;
    programOffset = currentOffset;
}

void Processor::applyChange(ParamID id, double value) {
    if (std::isnan(value)) {
        return;
    }
    value = std::clamp(value, 0.0, 1.0);
    if (drivesEngine(id)) {
        setValue(static_cast<int>(id), static_cast<float>(value));
    } else if (id == kBypassId) {
        bypass.store(value >= 0.5, std::memory_order_relaxed);
    } else if (id == kProgramId) {
        selectProgram(programOfNormalized(value));
    }
}

SavedState Processor::currentState() {
    SavedState state;
    for (int i = 0; i < kNumParameters; ++i) {
        state.values[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
    }
    state.bypass = bypass.load(std::memory_order_relaxed);
    state.programs = programs.contents();
    return state;
}

tresult Processor::setState(IBStream* stream) {
    const std::optional<SavedState> state = readState(stream);
    if (!state) {
        return kResultFalse;
    }
    programs.restore(state->programs);
    for (int i = 0; i < kNumParameters; ++i) {
        const float value = state->values[static_cast<std::size_t>(i)];
        values[static_cast<std::size_t>(i)].store(value, std::memory_order_relaxed);
        applyToEngine(engine, i, value);
    }
    bypass.store(state->bypass, std::memory_order_relaxed);
    return kResultOk;
}

tresult Processor::getState(IBStream* stream) { return writeState(stream, currentState()) ? kResultOk : kResultFalse; }

tresult Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
    if (active || inputs == nullptr || outputs == nullptr || numIns != 1 || numOuts != 1 || inputs[0] != outputs[0] ||
        (inputs[0] != kSpeakerStereo && inputs[0] != kSpeakerMono)) {
        return kResultFalse;
    }
    stereo.store(inputs[0] == kSpeakerStereo, std::memory_order_relaxed);
    return kResultTrue;
}

tresult Processor::getBusArrangement(int32 direction, int32 index, SpeakerArrangement* arrangement) {
    if (arrangement == nullptr || index != 0 || (direction != ::vst3::kInput && direction != ::vst3::kOutput)) {
        return kInvalidArgument;
    }
    *arrangement = stereo.load(std::memory_order_relaxed) ? kSpeakerStereo : kSpeakerMono;
    return kResultOk;
}

tresult Processor::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult Processor::setupProcessing(ProcessSetup* setup) {
    if (setup == nullptr) {
        return kInvalidArgument;
    }
    if (active) {
        return kResultFalse;
    }
    if (canProcessSampleSize(setup->symbolicSampleSize) != kResultTrue || !std::isfinite(setup->sampleRate) ||
        setup->sampleRate <= 0.0 || setup->sampleRate > 1e7 || setup->maxSamplesPerBlock < 0) {
        return kInvalidArgument;
    }
    sampleRate = setup->sampleRate;
    fadeSamples.store(std::max(1, static_cast<int>(std::lround(sampleRate * kBypassFadeSeconds))),
                      std::memory_order_relaxed);
    restartFade.store(true, std::memory_order_relaxed);
    return kResultOk;
}

tresult Processor::setProcessing(TBool /*state*/) { return kResultOk; }

tresult Processor::connect(IConnectionPoint* other) { return other != nullptr ? kResultOk : kInvalidArgument; }

tresult Processor::disconnect(IConnectionPoint* /*other*/) { return kResultOk; }

tresult Processor::notify(IMessage* message) {
    const std::optional<SavedState> state = programTableOf(message);
    if (!state) {
        return kResultFalse;
    }
    programs.restore(state->programs);
    return kResultOk;
}

int Processor::gatherQueues(IParameterChanges* changes, std::array<QueueCursor, kMaxQueues>& cursors) {
    if (changes == nullptr) {
        return 0;
    }
    int used = 0;
    const int32 count = changes->getParameterCount();
    for (int32 q = 0; q < count && used < kMaxQueues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr) {
            continue;
        }
        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        if (findParameter(id) == nullptr || points <= 0) {
            continue;
        }
        QueueCursor& c = cursors[static_cast<std::size_t>(used)];
        c = {queue, id, points, 0, 0, 0.0};
        if (queue->getPoint(0, &c.offset, &c.value) != kResultOk) {
            continue;
        }
        ++used;
    }
    return used;
}

int32 Processor::applyDue(std::array<QueueCursor, kMaxQueues>& cursors, int count, int32 position, int32 end) {
    int32 next = end;
    for (int q = 0; q < count; ++q) {
        QueueCursor& c = cursors[static_cast<std::size_t>(q)];
        while (c.next < c.count && c.offset <= position) {
            applyChange(c.id, c.value);
            if (++c.next < c.count && c.queue->getPoint(c.next, &c.offset, &c.value) != kResultOk) {
                c.next = c.count;
            }
        }
        if (c.next < c.count) {
            next = std::min(next, c.offset);
        }
    }
    return next;
}

template <typename Sample>
void Processor::render(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames) {
    const int target = bypass.load(std::memory_order_relaxed) ? 0 : fadeLength;
    if (fadePosition == target && target == fadeLength) {
        engine.processBlock(inL, inR, outL, outR, frames);
        return;
    }
    const bool mono = outL == outR;
    if (fadePosition == target) {
        // Fully bypassed: the input exactly, and the engine stands still.
        std::copy(inL, inL + frames, outL);
        if (!mono) {
            std::copy(inR, inR + frames, outR);
        }
        return;
    }
    constexpr int kChunk = 64;
    Sample dryL[kChunk];
    Sample dryR[kChunk];
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        std::copy(inL + done, inL + done + n, dryL);
        std::copy(inR + done, inR + done + n, dryR);
        engine.processBlock(inL + done, inR + done, outL + done, outR + done, n);
        for (int i = 0; i < n; ++i) {
            fadePosition += fadePosition < target ? 1 : (fadePosition > target ? -1 : 0);
            const double wet = static_cast<double>(fadePosition) / fadeLength;
            Sample* const l = outL + done + i;
            Sample* const r = outR + done + i;
            if (fadePosition == 0) {
                *l = dryL[i];
                *r = mono ? dryL[i] : dryR[i];
            } else if (fadePosition != fadeLength) {
                *l = static_cast<Sample>(dryL[i] + wet * (*l - dryL[i]));
                if (!mono) {
                    *r = static_cast<Sample>(dryR[i] + wet * (*r - dryR[i]));
                }
            }
        }
        done += n;
    }
}

template <typename Sample>
bool Processor::processAudio(ProcessData& data, std::array<QueueCursor, kMaxQueues>& cursors, int queues,
                             bool stereoBus) {
    const int32 channels = stereoBus ? 2 : 1;
    if (!outputBusActive.load(std::memory_order_relaxed) || data.numOutputs < 1 || data.outputs == nullptr ||
        data.outputs[0].numChannels < channels || data.outputs[0].channelBuffers == nullptr) {
        return false;
    }
    Sample** outs = reinterpret_cast<Sample**>(data.outputs[0].channelBuffers);
    if (outs[0] == nullptr || outs[channels - 1] == nullptr) {
        return false;
    }
    const int32 frames = data.numSamples;
    Sample** ins = nullptr;
    if (inputBusActive.load(std::memory_order_relaxed) && data.numInputs >= 1 && data.inputs != nullptr &&
        data.inputs[0].numChannels >= channels && data.inputs[0].channelBuffers != nullptr) {
        ins = reinterpret_cast<Sample**>(data.inputs[0].channelBuffers);
        if (ins[0] == nullptr || ins[channels - 1] == nullptr) {
            ins = nullptr;
        }
    }
    if (ins == nullptr) {
        // No input: silence goes through.
        for (int32 c = 0; c < channels; ++c) {
            std::fill(outs[c], outs[c] + frames, Sample{0});
        }
        ins = outs;
    }
    const Sample* inL = ins[0];
    const Sample* inR = ins[channels - 1];
    Sample* outL = outs[0];
    Sample* outR = outs[channels - 1];
    for (int32 position = 0; position < frames;) {
        currentOffset = position;
        const int32 next = applyDue(cursors, queues, position, frames);
        render(inL + position, inR + position, outL + position, outR + position, next - position);
        position = next;
    }
    std::uint64_t silent = 0;
    for (int32 c = 0; c < channels; ++c) {
        if (std::all_of(outs[c], outs[c] + frames, [](Sample s) { return s == Sample{0}; })) {
            silent |= std::uint64_t{1} << c;
        }
    }
    data.outputs[0].silenceFlags = silent;
    return true;
}

void Processor::reportChanges(ProcessData& data, int32 lastOffset) {
    IParameterChanges* out = data.outputParameterChanges;
    const std::uint32_t mask = reportMask;
    reportMask = 0;
    if (out == nullptr) {
        return;
    }
    const auto send = [out](ParamID id, int32 offset, double value) {
        int32 queueIndex = 0;
        IParamValueQueue* queue = out->addParameterData(&id, &queueIndex);
        int32 pointIndex = 0;
        if (queue != nullptr) {
            queue->addPoint(offset, value, &pointIndex);
        }
    };
    for (int i = 0; i < kNumParameters; ++i) {
        if ((mask & (1u << i)) != 0) {
            send(static_cast<ParamID>(i), programOffset,
                 values[static_cast<std::size_t>(i)].load(std::memory_order_relaxed));
        }
    }
    const bool bypassed = fadePosition == 0;
    const double reduction =
        bypassed ? 0.0 : std::clamp(-20.0 * std::log10(engine.getMeterGain()), 0.0, kGainReductionRange);
    const double normalized = std::isfinite(reduction) ? reduction / kGainReductionRange : 0.0;
    if (std::fabs(normalized - reportedReduction) >= kReductionReportStep) {
        reportedReduction = normalized;
        send(kGainReductionId, lastOffset, normalized);
    }
}

tresult Processor::process(ProcessData* data) {
    if (data == nullptr) {
        return kInvalidArgument;
    }
    if (restartFade.exchange(false, std::memory_order_relaxed)) {
        fadeLength = fadeSamples.load(std::memory_order_relaxed);
        fadePosition = bypass.load(std::memory_order_relaxed) ? 0 : fadeLength;
        reportedReduction = -1.0;
    }
    std::array<QueueCursor, kMaxQueues> cursors;
    const int queues = gatherQueues(data->inputParameterChanges, cursors);
    currentOffset = 0;
    const bool stereoBus = stereo.load(std::memory_order_relaxed);
    if (data->numSamples > 0) {
        if (data->symbolicSampleSize == kSample64) {
            processAudio<double>(*data, cursors, queues, stereoBus);
        } else if (data->symbolicSampleSize == kSample32) {
            processAudio<float>(*data, cursors, queues, stereoBus);
        }
    }
    // What is left: a block without audio delivers its changes all the same.
    currentOffset = std::max(data->numSamples - 1, 0);
    applyDue(cursors, queues, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::max());
    reportChanges(*data, std::max(data->numSamples - 1, 0));
    return kResultOk;
}

}  // namespace quorval::vst3
