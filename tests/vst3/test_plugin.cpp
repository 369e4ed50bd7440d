#include "tests/vst3/test_plugin.h"

#include <cmath>
#include <cstring>

namespace vst3test {

using namespace vst3;

std::string bundleModulePath() { return QUORVAL_VST3_MODULE; }
std::string vst2ModulePath() { return QUORVAL_VST2_MODULE; }

namespace {
using FactoryEntry = IPluginFactory* (*)();
using BoolEntry = bool (*)();
using ModuleEntryProc = bool (*)(void*);
}  // namespace

Bundle::Bundle(bool keepLoaded) : module(bundleModulePath(), keepLoaded) {
    if (!module.loaded()) {
        problem = module.error();
        return;
    }
#if defined(_WIN32)
    auto init = reinterpret_cast<BoolEntry>(module.symbol("InitDll"));
    if (init == nullptr || !init()) {
        problem = "InitDll missing or false";
        return;
    }
#else
    auto entry = reinterpret_cast<ModuleEntryProc>(module.symbol("ModuleEntry"));
    if (entry == nullptr || !entry(module.nativeHandle())) {
        problem = "ModuleEntry missing or false";
        return;
    }
#endif
    auto getFactory = reinterpret_cast<FactoryEntry>(module.symbol("GetPluginFactory"));
    factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr) {
        problem = "no factory";
    }
}

Bundle::~Bundle() {
    if (factory != nullptr) {
        factory->release();
    }
#if defined(_WIN32)
    auto exit = reinterpret_cast<BoolEntry>(module.symbol("ExitDll"));
#else
    auto exit = reinterpret_cast<BoolEntry>(module.symbol("ModuleExit"));
#endif
    if (exit != nullptr) {
        exit();
    }
}

namespace {
// The processor's class is the factory's "Audio Module Class".
bool processorClass(IPluginFactory* factory, Uid& cid) {
    for (int32 i = 0; i < factory->countClasses(); ++i) {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kAudioEffectClass) == 0) {
            cid = info.cid;
            return true;
        }
    }
    return false;
}
}  // namespace

Vst3Instance::Vst3Instance(IPluginFactory* factory) {
    Uid cid{};
    if (factory == nullptr || !processorClass(factory, cid)) {
        return;
    }
    void* object = nullptr;
    if (factory->createInstance(&cid, &kIComponentIid, &object) != kResultOk || object == nullptr) {
        return;
    }
    component = static_cast<IComponent*>(object);
    if (component->initialize(&hostApplication) != kResultOk ||
        component->queryInterface(&kIAudioProcessorIid, &object) != kResultOk) {
        return;
    }
    processor = static_cast<IAudioProcessor*>(object);
    Uid controllerId{};
    if (component->getControllerClassId(&controllerId) != kResultOk ||
        factory->createInstance(&controllerId, &kIEditControllerIid, &object) != kResultOk) {
        return;
    }
    controller = static_cast<IEditController*>(object);
    if (controller->initialize(&hostApplication) != kResultOk ||
        controller->setComponentHandler(&handler) != kResultOk) {
        controller->release();
        controller = nullptr;
        return;
    }
    if (controller->queryInterface(&kIUnitInfoIid, &object) == kResultOk) {
        units = static_cast<IUnitInfo*>(object);
    }
    // As a host joins the two at load.
    MemoryStream stream(state());
    controller->setComponentState(&stream);
}

Vst3Instance::~Vst3Instance() {
    if (units != nullptr) {
        units->release();
    }
    if (controller != nullptr) {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
    }
    if (processor != nullptr) {
        stop();
        processor->release();
    }
    if (component != nullptr) {
        component->terminate();
        component->release();
    }
}

tresult Vst3Instance::start(double sampleRate, int32 size, int32 maxBlock, SpeakerArrangement arrangement) {
    sampleSize = size;
    ProcessSetup setup{kRealtime, size, maxBlock, sampleRate};
    tresult result = processor->setupProcessing(&setup);
    if (result != kResultOk) {
        return result;
    }
    SpeakerArrangement in = arrangement;
    SpeakerArrangement out = arrangement;
    if ((result = processor->setBusArrangements(&in, 1, &out, 1)) != kResultOk) {
        return result;
    }
    component->activateBus(kAudio, kInput, 0, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    if ((result = component->setActive(1)) != kResultOk) {
        return result;
    }
    return processor->setProcessing(1);
}

void Vst3Instance::stop() {
    processor->setProcessing(0);
    component->setActive(0);
}

template <typename Sample>
tresult Vst3Instance::process(Channels<Sample>& audio, std::size_t first, int32 count, IParameterChanges* in,
                              IParameterChanges* out) {
    std::vector<Sample*> pointers;
    for (auto& channel : audio) {
        pointers.push_back(channel.data() + first);
    }
    AudioBusBuffers inputs{static_cast<int32>(pointers.size()), 0, reinterpret_cast<void**>(pointers.data())};
    AudioBusBuffers outputs = inputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = count;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.inputParameterChanges = in;
    data.outputParameterChanges = out;
    return processor->process(&data);
}

template tresult Vst3Instance::process<float>(Channels<float>&, std::size_t, int32, IParameterChanges*,
                                              IParameterChanges*);
template tresult Vst3Instance::process<double>(Channels<double>&, std::size_t, int32, IParameterChanges*,
                                               IParameterChanges*);

std::vector<std::uint8_t> Vst3Instance::state() {
    MemoryStream stream;
    component->getState(&stream);
    return stream.bytes;
}

namespace {
VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    // A VST 2.4 host; every pin connected (0).
    return opcode == audioMasterVersion ? 2400 : 0;
}
}  // namespace

Vst2Instance::Vst2Instance(double sampleRate, bool mono) : module(vst2ModulePath()) {
    auto entry = reinterpret_cast<VstPluginMainProc>(module.symbol("VSTPluginMain"));
    if (entry == nullptr || (effect = entry(hostCallback)) == nullptr) {
        return;
    }
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    effect->dispatcher(effect, effSetBlockSize, 0, 4096, nullptr, 0.0f);
    if (mono) {
        VstSpeakerArrangement in{};
        VstSpeakerArrangement out{};
        in.numChannels = 1;
        out.numChannels = 1;
        effect->dispatcher(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out, 0.0f);
    }
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

Vst2Instance::~Vst2Instance() {
    if (effect != nullptr) {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

void Vst2Instance::setParameter(int index, float value) { effect->setParameter(effect, index, value); }

void Vst2Instance::selectProgram(int program) {
    effect->dispatcher(effect, effVendorSpecific, fourCharId('K', 'R', 'Q', 'V'), 2, nullptr,
                       static_cast<float>(program));
}

double Vst2Instance::meterGain() {
    double gain = -1;
    effect->dispatcher(effect, effVendorSpecific, fourCharId('K', 'R', 'Q', 'V'), 3, &gain, 0.0f);
    return gain;
}

template <typename Sample>
void Vst2Instance::process(Channels<Sample>& audio, std::size_t first, int count) {
    // One pointer array each way, as the VST 2 build is given in place.
    std::vector<Sample*> pointers;
    for (auto& channel : audio) {
        pointers.push_back(channel.data() + first);
    }
    if (pointers.size() == 1) {
        pointers.push_back(pointers[0]);
    }
    if constexpr (sizeof(Sample) == sizeof(float)) {
        effect->processReplacing(effect, pointers.data(), pointers.data(), count);
    } else {
        effect->processDoubleReplacing(effect, pointers.data(), pointers.data(), count);
    }
}

template void Vst2Instance::process<float>(Channels<float>&, std::size_t, int);
template void Vst2Instance::process<double>(Channels<double>&, std::size_t, int);

template <typename Sample>
Channels<Sample> testSignal(std::size_t channels, std::size_t frames, double sampleRate, double level) {
    constexpr double kTwoPi = 6.283185307179586;
    Channels<Sample> audio(channels, std::vector<Sample>(frames));
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double envelope = 0.5 + 0.5 * std::sin(kTwoPi * 1.7 * t + static_cast<double>(c));
            const double tone =
                std::sin(kTwoPi * (220.0 + 110.0 * static_cast<double>(c)) * t) + 0.3 * std::sin(kTwoPi * 3100.0 * t);
            audio[c][i] = static_cast<Sample>(level * envelope * tone);
        }
    }
    return audio;
}

template Channels<float> testSignal<float>(std::size_t, std::size_t, double, double);
template Channels<double> testSignal<double>(std::size_t, std::size_t, double, double);

}  // namespace vst3test
